#pragma once
// A program run through the shell, as users run it: its status, standard
// output, and standard error (kept in a file of the given scratch folder).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/scratch_dir.h"

struct ProgramRun {
    int status;  // -1 when it did not exit normally
    std::string out, err;
};

inline ProgramRun runProgram(const std::string &command, const ScratchDir &dir)
{
    const std::string errPath = dir.file("stderr.txt");
    ProgramRun run{-1, "", ""};
    // Under the sanitizers: the GL driver kept loaded to the program's end,
    // so that its leaks keep the names tests/lsan.supp knows them by.
    const char *preload = std::getenv("OPTICORA_TEST_PRELOAD");
    const std::string env =
        preload ? std::string("LD_PRELOAD='") + preload + "' ASAN_OPTIONS=verify_asan_link_order=0 " : "";
    FILE *pipe = popen((env + command + " 2>'" + errPath + "'").c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.out.append(chunk, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}
