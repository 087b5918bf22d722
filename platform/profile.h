#pragma once
#include <string>
#include <vector>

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

// The same on a file's content already read. Lines longer than 4096 bytes
// are read up to there.
int readProfileStringFromText(const std::string &content, const char *section, const char *key,
                              const char *defaultValue, char *buffer, int bufferSize);

// A file's content indexed in one pass, for a reader that looks up many keys
// in content it keeps: each lookup then costs a walk of the keys, not of the
// file. Gives exactly what readProfileStringFromText gives.
struct ProfileIndex {
    struct Entry {
        std::string section, key, value;   // in the file's bytes; value trimmed, unquoted, cut
    };
    bool cp932 = false;           // the content is not valid UTF-8
    std::vector<Entry> entries;   // keys of the first section of each name, in file order
};
void indexProfileText(const std::string &content, ProfileIndex &index);
int lookupProfileIndex(const ProfileIndex &index, const char *section, const char *key, const char *defaultValue,
                       char *buffer, int bufferSize);
