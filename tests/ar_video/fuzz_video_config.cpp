// Any bytes must give 0 with usable settings, or -1 with a message.
#include "video/video_config.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ARVideoConfig config;
    char error[700];
    int result = arVideoConfigParse(reinterpret_cast<const char *>(data), size, "fuzz.xml", &config, error,
                                    sizeof(error));
    if (result != 0) {
        if (result != -1 || error[0] == '\0') std::abort();
        return 0;
    }
    if (config.source < AR_VIDEO_SYNTHETIC || config.source > AR_VIDEO_FILE) std::abort();
    if ((config.width == 0) != (config.height == 0)) std::abort();
    if (std::strlen(config.file) >= AR_VIDEO_PATH_MAX) std::abort();
    // The name only becomes a format string when the file source uses it.
    if (config.source == AR_VIDEO_FILE && (config.file[0] == '\0' || !arVideoSequenceNameOk(config.file)))
        std::abort();
    return 0;
}
