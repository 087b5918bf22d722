// Changing one key of a private-profile (INI) text, every other byte kept.
//
// [SECTION] Lines and sections
// [SECTION] Setting a value

#include "platform/profile_edit.h"

#include <cstring>
#include <strings.h>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Lines and sections
//-----------------------------------------------------------------------------

namespace {

// Offsets into the text instead of copies: the bytes from end to next are the line's own ending,
// so a line can be copied back exactly.
struct Line {
    size_t start, end;   // the line's bytes, without its ending
    size_t next;         // where the next line starts
};

std::vector<Line> splitLines(const std::string &text)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        size_t next = newline == std::string::npos ? text.size() : newline + 1;
        size_t end = newline == std::string::npos ? text.size() : newline;
        // "a=1\r\nb" gives {0, 3, 5} and {5, 6, 6}; the last line has no ending, so its end and
        // next are equal.
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.push_back({start, end, next});
        start = next;
    }
    return lines;
}

std::string trimmed(const std::string &text, size_t start, size_t end)
{
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(start, end - start);
}

// "[name]" gives name; not a header gives false.
bool sectionName(const std::string &line, std::string *name)
{
    // Text after the bracket is ignored, and a line with no closing bracket is no header, so it
    // does not end a section.
    if (line.size() < 2 || line[0] != '[')
        return false;
    const size_t close = line.find(']');
    if (close == std::string::npos)
        return false;
    *name = line.substr(1, close - 1);
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Setting a value
//-----------------------------------------------------------------------------

std::string setProfileValue(const std::string &text, const char *section, const char *key, const char *value)
{
    // A null value removes the key; otherwise its line is replaced, or added when the section has
    // none.
    const std::vector<Line> lines = splitLines(text);
    // One CRLF anywhere makes the added lines end in CRLF.
    const char *ending = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    // The first section of the name: from its header to the next header.
    size_t header = lines.size(), sectionEnd = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (!sectionName(trimmed(text, lines[i].start, lines[i].end), &name))
            continue;
        // The index lines.size() stands for "not found". Once the section is found, the next
        // header of any name ends it, so a later section of the same name is left alone.
        if (header < lines.size()) {
            sectionEnd = i;
            break;
        }
        if (strcasecmp(name.c_str(), section) == 0)
            header = i;
    }
    const std::string setting = value ? std::string(key) + "=" + value : "";
    if (header == lines.size()) {
        if (!value)
            return text;
        std::string added = text;
        if (!added.empty() && added.back() != '\n')
            added += ending;
        return added + "[" + section + "]" + ending + setting + ending;
    }
    std::string result = text.substr(0, lines[header].next);
    // Starts at the header, so a section without settings gets the new one directly below it.
    size_t lastSetting = header;
    bool replaced = false;
    for (size_t i = header + 1; i < sectionEnd; ++i) {
        const std::string line = trimmed(text, lines[i].start, lines[i].end);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            lastSetting = i;
        const bool ours = equals != std::string::npos && trimmed(line, 0, equals) == key;
        // Removal drops every line of the key in this section, not just the first.
        if (ours && !value)
            continue;
        // Only the first match is rewritten, with its own ending; later duplicates are copied
        // unchanged.
        if (ours && !replaced) {
            result += setting + text.substr(lines[i].end, lines[i].next - lines[i].end);
            replaced = true;
            continue;
        }
        result += text.substr(lines[i].start, lines[i].next - lines[i].start);
    }
    if (!value || replaced)
        return result + text.substr(sectionEnd < lines.size() ? lines[sectionEnd].start : text.size());
    // Added after the section's last setting; the lines after it follow on.
    std::string added = text.substr(0, lines[lastSetting].next);
    if (added.back() != '\n')
        added += ending;
    // Built from text again, as the place to insert is known only after the loop. Setting b to 2
    // in "[W]\na=1\n\n[X]\n" gives "[W]\na=1\nb=2\n\n[X]\n".
    return added + setting + ending + text.substr(lines[lastSetting].next);
}
