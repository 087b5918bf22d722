#pragma once
#include <cstdio>
#include <string>

// The system's path literals are written Windows-style ("Data\\Mqo\\Laser.mqo",
// "G:\\HolographyData.ini"). Every file open maps them: backslashes become
// slashes; a "G:" drive prefix becomes the directory in OPTICORA_G_DRIVE, or
// "Data/" without it. Other names are used unchanged.

std::string mapPath(const char *path);

// fopen of the mapped path. Opened for reading only, it must be a regular
// file: a FIFO or a device gives null (errno EINVAL), as a missing file does.
FILE *openFile(const char *path, const char *mode);

// Root of the source tree for tests and tools: OPTICORA_SOURCE_DIR, else ".".
std::string sourceDir();
