#pragma once
// Fuzz input as a file, for the readers that take a path. The files live in
// one scratch folder per fuzzer process, removed when it ends.

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/scratch_dir.h"

// Writes size bytes to name in the scratch folder: its path, or "" when it
// cannot be written.
inline std::string writeFuzzFile(const std::string &name, const uint8_t *data, size_t size)
{
    static const ScratchDir dir;
    const std::string path = dir.file(name);
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return "";
    std::fwrite(data, 1, size, fp);
    return std::fclose(fp) == 0 ? path : "";
}
