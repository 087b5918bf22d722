// Any bytes as a pattern file or a camera parameter file: a clean result,
// never a crash; a pattern that loads is matched without trouble.
#include <cstdint>
#include <cstdio>
#include <string>

#include "ar/match.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    arPattReset();
    const int id = arLoadPattFromMemory((const char *)data, size);
    if (id >= 0) {
        ARUint8 cells[AR_PATT_CELLS * 3];
        for (size_t k = 0; k < sizeof cells; k++) cells[k] = (ARUint8)(k * 7);
        int found, dir;
        double cf;
        arMatchPattern(cells, &found, &dir, &cf);
        if (cf > 1.0 + 1e-9 || cf < -1.0 - 1e-9) __builtin_trap();
    }
    const std::string path = writeFuzzFile("camera_para.dat", data, size);
    if (path.empty()) return 0;
    ARParam param;
    if (arParamLoad(path.c_str(), 1, &param) == 0) {
        ARParam half;
        if (arParamChangeSize(&param, param.xsize / 2 + 1, param.ysize / 2 + 1, &half) == 0) arInitCparam(&half);
        double x, y;
        arParamObserv2Ideal(param.dist_factor, 1.0, 2.0, &x, &y);
    }
    return 0;
}
