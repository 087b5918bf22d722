#pragma once
#include <cstring>

// The loaders' messages name their source file the way the compiler saw it,
// without the build machine's directories.
inline const char *sourceFileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
