/*
 * Formats in two passes, one to measure and one to print, and trims by searching from both ends.
 */
#include "platform/format_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string formatText(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the printing pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // An empty result or a format error leaves just the null, giving an empty string.
    std::vector<char> buffer(length > 0 ? length + 1 : 1, '\0');
    if (length > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    return std::string(buffer.data());
}

std::string trimmedText(const std::string &text, const char *blanks)
{
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
