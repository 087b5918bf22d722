// Any command line: the parser ends with a status it documents, and what it
// accepts is usable: images to read, a threshold, a finite width, a raw size
// that matches its format.
#include "support/fuzz_argv.h"
#include "tools/ar-detect/detect_options.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzArgv args("ar-detect", data, size);
    DetectOptions o;
    const int status = parseDetectOptions(args.argc(), args.argv(), o);
    if (status != -1 && status != 0 && status != 2)
        std::abort();
    if (status != -1)
        return 0;
    const bool rawGood = !o.raw || (o.rawW >= 3 && o.rawW <= 16384 && o.rawH >= 3 && o.rawH <= 16384 &&
                                    o.raw->bytes >= 1 && o.raw->bytes <= 4);
    if (o.images.empty() || o.thresh < 0 || o.thresh > 255 || !std::isfinite(o.width) || o.width < 0 ||
        o.width >= 10000 || !rawGood)
        std::abort();
    return 0;
}
