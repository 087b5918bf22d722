// Any file content must give a terminated value within the buffer.
#include "platform/profile.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path = "/tmp/fuzz_profile_" + std::to_string(getpid()) + ".ini";
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    const char *sections[] = {"DenisyukHologram", "FresnelHologram", "s"};
    const char *keys[] = {"3番目のマーカーのx座標", "k", ""};
    for (const char *section : sections)
        for (const char *key : keys) {
            char buffer[128];
            int n = readProfileString(section, key, "", buffer, sizeof buffer, path.c_str());
            if (n < 0 || n > 127 || buffer[n] != '\0')
                std::abort();
        }
    return 0;
}
