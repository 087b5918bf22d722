// Any command line: the parser ends with a status it documents, and options it
// accepts are in their ranges.
#include "support/fuzz_argv.h"
#include "tools/opticora-eval/eval_options.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// parseEvalOptions gets the bytes as an argument vector. Any status but -1, 0 or 2 aborts; the
// ranges are checked for -1 alone, since the other two hand back no options to run with.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzArgv args("opticora-eval", data, size);
    EvalOptions o;
    const int status = parseEvalOptions(args.argc(), args.argv(), o);
    if (status != -1 && status != 0 && status != 2)
        std::abort();
    if (status != -1)
        return 0;
    // An infinite exposure would pass >= 0, so isfinite has to be asked as well.
    bool good = o.method >= 0 && o.method <= 2 && o.model >= 1 && o.model <= 3 && o.color >= 0 && o.color <= 2 &&
                o.frames >= 1 && std::isfinite(o.exposure) && o.exposure >= 0;
    for (int i = 0; i < 2; i++)
        good = good && o.na[i] >= 1 && o.na[i] <= 99;
    for (int i = 0; i < 3; i++)
        good = good && o.focal[i] >= 1 && o.focal[i] < 10000;
    for (int i = 0; i < 4; i++)
        good = good && std::isfinite(o.masterFringes[i]);
    if (!good)
        std::abort();
    return 0;
}
