// Any command line: the trainer's parser ends with a status it documents; when
// it goes on, argv holds only words of the command line, in order, and the
// frame count is in range.
#include "app/scripted_run.h"
#include "app/trainer_options.h"
#include "support/fuzz_argv.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzArgv args("opticora", data, size);
    const std::vector<std::string> given(args.argv(), args.argv() + args.argc());
    gScriptedRun = ScriptedRun();
    int argc = args.argc();
    char **argv = args.argv();
    const int status = parseTrainerOptions(argc, argv);
    if (status != -1 && status != 0 && status != 2)
        std::abort();
    if (status != -1)
        return 0;
    if (argc < 1 || argc > args.argc() || argv[argc] != nullptr || gScriptedRun.framesWanted < 0 ||
        gScriptedRun.framesWanted > 1000000000)
        std::abort();
    size_t from = 1;  // the words kept are a subsequence of the command line
    for (int i = 1; i < argc; i++) {
        while (from < given.size() && given[from] != argv[i])
            from++;
        if (from++ >= given.size())
            std::abort();
    }
    return 0;
}
