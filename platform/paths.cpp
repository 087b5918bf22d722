#include "platform/paths.h"

#include <cstdlib>

std::string mapPath(const char *path)
{
    std::string mapped = path ? path : "";
    for (char &c : mapped)
        if (c == '\\')
            c = '/';
    if (mapped.size() >= 2 && (mapped[0] == 'G' || mapped[0] == 'g') && mapped[1] == ':') {
        std::string rest = mapped.substr(2);
        while (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        const char *drive = std::getenv("OPTICORA_G_DRIVE");
        std::string root = (drive && *drive) ? drive : "Data";
        if (root.back() != '/')
            root += '/';
        mapped = root + rest;
    }
    return mapped;
}

FILE *openFile(const char *path, const char *mode)
{
    return std::fopen(mapPath(path).c_str(), mode);
}

std::string sourceDir()
{
    const char *dir = std::getenv("OPTICORA_SOURCE_DIR");
    return (dir && *dir) ? dir : ".";
}
