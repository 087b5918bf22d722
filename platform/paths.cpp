#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reading a FIFO or a device would block or never end: every reader takes
// only regular files. The open does not wait for a FIFO's writer.
static FILE *openRegularForReading(const std::string &path, const char *mode)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *fp = fdopen(fd, mode);
    if (!fp)
        close(fd);
    return fp;
}

FILE *openFile(const char *path, const char *mode)
{
    const std::string mapped = mapPath(path);
    const bool readOnly = mode && mode[0] == 'r' && !std::strchr(mode, '+');
    return readOnly ? openRegularForReading(mapped, mode) : std::fopen(mapped.c_str(), mode);
}

std::string sourceDir()
{
    const char *dir = std::getenv("OPTICORA_SOURCE_DIR");
    return (dir && *dir) ? dir : ".";
}
