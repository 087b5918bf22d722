/*
 * Measures the text in the current ImGui font and, when it is too wide, drops characters from its
 * end until the rest fits beside the ellipsis.
 */
#include "panel/fitted_text.h"

#include <cstring>
#include <imgui.h>
#include <string>

namespace {

const char ELLIPSIS[] = "…";

float widthOf(const char *begin, const char *end)
{
    return ImGui::CalcTextSize(begin, end).x;
}

// The start of the UTF-8 character before p (p > text).
const char *previousCharacter(const char *text, const char *p)
{
    // Skips continuation bytes (10xxxxxx): from behind "é" (C3 A9) it passes A9 and stops on C3.
    do
        --p;
    while (p > text && (static_cast<unsigned char>(*p) & 0xC0) == 0x80);
    return p;
}

}  // namespace

bool fittedText(const char *text, float width)
{
    const char *end = text + std::strlen(text);
    if (widthOf(text, end) <= width) {
        ImGui::TextUnformatted(text, end);
        return false;
    }
    const float room = width - widthOf(ELLIPSIS, nullptr);
    const char *cut = end;
    // cut > text keeps previousCharacter's precondition; with no room left, the ellipsis stands
    // alone.
    while (cut > text && widthOf(text, cut) > room)
        cut = previousCharacter(text, cut);
    std::string shown(text, cut);
    shown += ELLIPSIS;
    ImGui::TextUnformatted(shown.c_str());
    return true;
}
