#pragma once
#include <string>

// Private-profile (INI) reading: the value of the first matching key in the
// first matching section. Section names match case-insensitively (ASCII only),
// keys byte for byte; blanks around key and value are trimmed, one pair of
// surrounding quotes removed, the value cut to 127 bytes. A missing file,
// section or key gives the default.
//
// Section and key are UTF-8. The file may be UTF-8 or code page 932: a file that
// is not valid UTF-8 is taken as CP932, the section and key are converted to it
// for the match, and the value is returned in UTF-8.
//
// Returns the number of bytes stored in buffer (without the terminator).

int readProfileString(const char *section, const char *key, const char *defaultValue,
                      char *buffer, int bufferSize, const char *path);

// The same on a file's content already read (for a reader that keeps it, and
// for fuzzing without files). Lines longer than 4096 bytes are read up to there.
int readProfileStringFromText(std::string content, const char *section, const char *key,
                              const char *defaultValue, char *buffer, int bufferSize);
