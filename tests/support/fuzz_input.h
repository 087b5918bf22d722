#pragma once
// Fuzz input as a memory stream, or as a file for the readers that take a path.
// The files live in one scratch folder per fuzzer process, removed when it ends.

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/scratch_dir.h"

// The input as a read-only stream, for the readers that take an open file; null
// for an empty input (fmemopen refuses a size of 0).
inline FILE *openFuzzStream(const uint8_t *data, size_t size)
{
    return size ? fmemopen(const_cast<uint8_t *>(data), size, "rb") : nullptr;
}

// Standard output to /dev/null once, for readers that report on it.
inline void silenceStdout()
{
    static FILE *quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
}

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
