// Any file content: the reader ends, and it stores only what it read as
// numbers; a file it calls bad changes nothing.
#include "evaluation/fringe_file.h"
#include "support/fuzz_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        std::cout.setstate(std::ios::badbit);  // the echo is not under test
        return true;
    }();
    (void)quiet;
    const std::string path = writeFuzzFile("Fringes.txt", data, size);
    if (path.empty())
        return 0;

    masterFringes = FringeRecord{11, 22, 33, 44};
    if (!readFringeFile(path.c_str())) {
        if (masterFringes.leftDiffractionAngle != 33 || masterFringes.rightDiffractionAngle != 44)
            std::abort();
    }
    // The fields it does not read stay as they were.
    if (masterFringes.imageAngle != 11 || masterFringes.reproductionAngle != 22)
        std::abort();
    return 0;
}
