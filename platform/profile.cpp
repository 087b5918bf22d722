#include "platform/profile.h"

#include "platform/encoding.h"
#include "platform/paths.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {
const size_t PROFILE_VALUE_MAX = 127;
// No section name, key or value of a layout comes near this; the rest of a
// longer line is passed over unread, so a file of one huge line costs a scan.
const size_t PROFILE_LINE_MAX = 4096;

bool readWholeFile(const char *path, std::string &content)
{
    FILE *fp = openFile(path, "rb");
    if (!fp)
        return false;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0)
        content.append(chunk, n);
    std::fclose(fp);
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        b++;
    while (e > b && isBlank(s[e - 1]))
        e--;
    return s.substr(b, e - b);
}

// The line starting at pos, trimmed and cut to PROFILE_LINE_MAX; pos moves past it.
std::string nextLine(const std::string &content, size_t &pos)
{
    size_t end = content.find('\n', pos);
    if (end == std::string::npos)
        end = content.size();
    size_t b = pos;
    pos = end + 1;
    while (b < end && isBlank(content[b]))
        b++;
    size_t e = end - b > PROFILE_LINE_MAX ? b + PROFILE_LINE_MAX : end;
    while (e > b && isBlank(content[e - 1]))
        e--;
    return content.substr(b, e - b);
}

// ASCII-only folding: CP932 trail bytes in 0x41-0x5A must not fold.
bool sameSectionName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    return true;
}

// Value of the first matching key of the first matching section, in the file's bytes.
bool findValue(const std::string &content, const std::string &section, const std::string &key,
               std::string &value)
{
    bool inSection = false;
    size_t pos = 0;
    while (pos < content.size()) {
        const std::string line = nextLine(content, pos);

        if (!line.empty() && line[0] == '[') {
            if (inSection)
                return false;   // the first matching section ended without the key
            size_t close = line.find(']');
            std::string name = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            inSection = sameSectionName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)) != key)
            continue;
        value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        if (value.size() > PROFILE_VALUE_MAX)
            value.resize(PROFILE_VALUE_MAX);
        return true;
    }
    return false;
}

int store(const std::string &text, char *buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    size_t n = text.size() < static_cast<size_t>(bufferSize - 1) ? text.size() : bufferSize - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
}

int readProfileString(const char *section, const char *key, const char *defaultValue,
                      char *buffer, int bufferSize, const char *path)
{
    std::string content;
    if (!section || !key || !readWholeFile(path, content))
        return store(defaultValue ? defaultValue : "", buffer, bufferSize);
    return readProfileStringFromText(std::move(content), section, key, defaultValue, buffer, bufferSize);
}

int readProfileStringFromText(std::string content, const char *section, const char *key,
                              const char *defaultValue, char *buffer, int bufferSize)
{
    std::string fallback = defaultValue ? defaultValue : "";
    if (!section || !key)
        return store(fallback, buffer, bufferSize);

    std::string fileSection = section, fileKey = key, value;
    bool cp932 = !isValidUtf8(content);
    if (cp932) {
        utf8ToCp932(section, fileSection);
        utf8ToCp932(key, fileKey);
    } else if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        content.erase(0, 3);
    }
    if (!findValue(content, fileSection, fileKey, value))
        return store(fallback, buffer, bufferSize);
    if (cp932) {
        std::string utf8;
        cp932ToUtf8(value, utf8);
        value = utf8;
    }
    return store(value, buffer, bufferSize);
}
