// Any file content: the reader ends, and it stores only what it read as numbers.
#include "evaluation/fringe_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/fuzz_fringe_" + std::to_string(getpid()) + ".txt";
    static const bool quiet = [] {
        std::cout.setstate(std::ios::badbit);  // the echo is not under test
        return true;
    }();
    (void)quiet;
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    masterFringes = FringeRecord{11, 22, 33, 44};
    if (!readFringeFile(path.c_str()))
        std::abort();
    // The fields it does not read stay as they were.
    if (masterFringes.imageAngle != 11 || masterFringes.reproductionAngle != 22)
        std::abort();
    return 0;
}
