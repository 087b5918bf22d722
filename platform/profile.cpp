// Reading private-profile (INI) files as the trainer's tables need them.
//
// [SECTION] Lines - reading the file and its lines
// [SECTION] Names and values
// [SECTION] Index and lookup

#include "platform/profile.h"

#include "platform/encoding.h"
#include "platform/paths.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

//-----------------------------------------------------------------------------
// [SECTION] Lines
//-----------------------------------------------------------------------------

namespace {
const size_t PROFILE_VALUE_MAX = 127;  // bytes a value is cut to, as the layout files have always been read
// No section name, key or value of a layout comes near this; the rest of a
// longer line is passed over unread, so a file of one huge line costs a scan.
const size_t PROFILE_LINE_MAX = 4096;

// Picked over the function of the same name in paths.h because path is a const char *. It goes
// through openFile, so the name is mapped and searched for, and it appends to content.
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

// Counting the carriage return as blank lets files with CRLF line ends match like the others.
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
    // Moves past the whole line before any cut, so the rest of an overlong line is not taken for a
    // new one. After a last line without a newline, pos is one beyond the size, which ends the
    // caller's loop.
    pos = end + 1;
    while (b < end && isBlank(content[b]))
        b++;
    size_t e = end - b > PROFILE_LINE_MAX ? b + PROFILE_LINE_MAX : end;
    while (e > b && isBlank(content[e - 1]))
        e--;
    return content.substr(b, e - b);
}

//-----------------------------------------------------------------------------
// [SECTION] Names and values
//-----------------------------------------------------------------------------

// ASCII-only folding: CP932 trail bytes in 0x41-0x5A must not fold.
bool sameSectionName(const std::string &a, std::string_view b)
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

std::string foldedName(const std::string &name)
{
    std::string folded = name;
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

int store(const std::string &text, char *buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    // One byte is kept for the terminator: "orange" into a buffer of 5 stores "oran" and returns
    // 4.
    size_t n = text.size() < static_cast<size_t>(bufferSize - 1) ? text.size() : bufferSize - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
}

//-----------------------------------------------------------------------------
// [SECTION] Index and lookup
//-----------------------------------------------------------------------------

void indexProfileText(const std::string &content, ProfileIndex &index)
{
    index.entries.clear();
    index.cp932 = !isValidUtf8(content);
    // A UTF-8 byte order mark is skipped, or the first line would not start with its bracket and
    // its section would be missed.
    size_t pos = (!index.cp932 && content.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
    // Only the first section of a name counts, keys or none: later ones are
    // shadowed, and so is a later key of a name already seen in the section.
    std::set<std::string> sectionsSeen;
    bool counting = false;
    std::string section;
    while (pos < content.size()) {
        const std::string line = nextLine(content, pos);
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the name: "[Window" gives
            // "Window".
            section = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // insert reports false for a name already seen, so the keys under a later [WINDOW] are
            // dropped after [Window].
            counting = sectionsSeen.insert(foldedName(section)).second;
            continue;
        }
        size_t eq = line.find('=');
        if (!counting || eq == std::string::npos)
            continue;
        // Only the first equals sign splits the line: "a=b=c" gives key "a" and value "b=c".
        std::string value = trim(line.substr(eq + 1));
        // Both ends must carry the same quote, and the size test keeps a lone quote from counting
        // as a pair. Blanks inside the quotes survive, as trimming came before.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        if (value.size() > PROFILE_VALUE_MAX)
            value.resize(PROFILE_VALUE_MAX);
        // A repeated key is added as well; it stays shadowed because the lookup stops at the first
        // match, so the file order must be kept.
        index.entries.push_back({section, trim(line.substr(0, eq)), value});
    }
}

int lookupProfileIndex(const ProfileIndex &index, const char *section, const char *key, const char *defaultValue,
                       char *buffer, int bufferSize)
{
    const char *fallback = defaultValue ? defaultValue : "";
    if (!section || !key)
        return store(fallback, buffer, bufferSize);
    // Converted only for a CP932 file, into buffers kept per thread: a lookup
    // in a UTF-8 one copies nothing.
    static thread_local std::string cp932Section, cp932Key;
    std::string_view fileSection = section, fileKey = key;
    if (index.cp932) {
        utf8ToCp932(section, cp932Section);
        utf8ToCp932(key, cp932Key);
        fileSection = cp932Section;
        fileKey = cp932Key;
    }
    for (const ProfileIndex::Entry &e : index.entries) {
        if (e.key != fileKey || !sameSectionName(e.section, fileSection))
            continue;
        if (!index.cp932)
            return store(e.value, buffer, bufferSize);
        std::string utf8;
        cp932ToUtf8(e.value, utf8);
        return store(utf8, buffer, bufferSize);
    }
    return store(fallback, buffer, bufferSize);
}

int readProfileString(const char *section, const char *key, const char *defaultValue,
                      char *buffer, int bufferSize, const char *path)
{
    std::string content;
    if (!section || !key || !readWholeFile(path, content))
        return store(defaultValue ? defaultValue : "", buffer, bufferSize);
    return readProfileStringFromText(content, section, key, defaultValue, buffer, bufferSize);
}

int readProfileStringFromText(const std::string &content, const char *section, const char *key,
                              const char *defaultValue, char *buffer, int bufferSize)
{
    ProfileIndex index;
    indexProfileText(content, index);
    return lookupProfileIndex(index, section, key, defaultValue, buffer, bufferSize);
}
