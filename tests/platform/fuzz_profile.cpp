// Any file content must give a terminated value within the buffer. The text
// is indexed once and looked up as readProfileStringFromText does, so each
// input costs one pass over it, not one per lookup.
#include "platform/profile.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string content(reinterpret_cast<const char *>(data), size);
    ProfileIndex index;
    indexProfileText(content, index);
    const char *sections[] = {"DenisyukHologram", "FresnelHologram", "s"};
    const char *keys[] = {"3番目のマーカーのx座標", "k", ""};
    for (const char *section : sections)
        for (const char *key : keys) {
            char buffer[128];
            int n = lookupProfileIndex(index, section, key, "", buffer, sizeof buffer);
            if (n < 0 || n > 127 || buffer[n] != '\0')
                std::abort();
        }
    return 0;
}
