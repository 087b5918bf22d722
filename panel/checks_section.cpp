#include "panel/checks_section.h"

#include "evaluation/check_rows.h"
#include "evaluation/exposure.h"
#include "optics/hologram_setup.h"

#include <cstdio>
#include <cstring>
#include <imgui.h>

namespace {

const char *const SECTION_TITLE = "Checks";
const int LINE_COUNT = CHECK_ROW_COUNT + 1;
const ImVec4 OK_COLOUR(0.0f, 0.45f, 0.1f, 1.0f);
const ImVec4 NG_COLOUR(0.75f, 0.05f, 0.05f, 1.0f);

char gLines[LINE_COUNT][CHECK_ROW_TEXT_SIZE];
bool gOk[LINE_COUNT];

}  // namespace

bool updateChecksSection()
{
    // An exposure skips the evaluation: the checks that let it start stay shown.
    if (exposing)
        return false;
    CheckRow rows[CHECK_ROW_COUNT];
    const bool hasRows = currentCheckRows(rows);
    bool changed = false;
    for (int i = 0; i < LINE_COUNT; i++) {
        char text[CHECK_ROW_TEXT_SIZE] = "";
        bool ok = false;
        if (i == CHECK_ROW_COUNT) {
            ok = hologramSetup.readyToExpose;
            std::strcpy(text, readinessText(ok));
        } else if (hasRows) {
            formatCheckRow(rows[i], text);
            ok = rows[i].ok;
        }
        if (std::strcmp(text, gLines[i]) != 0 || ok != gOk[i]) {
            std::strcpy(gLines[i], text);
            gOk[i] = ok;
            changed = true;
        }
    }
    return changed;
}

void drawChecksSection()
{
    char title[CHECK_ROW_TEXT_SIZE + 32];
    // "###" keeps the section's open state while the readiness in its title changes.
    if (gLines[CHECK_ROW_COUNT][0])
        std::snprintf(title, sizeof title, "%s: %s###checks", SECTION_TITLE, gLines[CHECK_ROW_COUNT]);
    else
        std::snprintf(title, sizeof title, "%s###checks", SECTION_TITLE);
    if (!ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen))
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    ImGui::PushTextWrapPos(0.0f);
    for (int i = 0; i < CHECK_ROW_COUNT; i++) {
        if (gLines[i][0] == '\0')
            continue;
        ImGui::PushStyleColor(ImGuiCol_Text, gOk[i] ? OK_COLOUR : NG_COLOUR);
        ImGui::TextUnformatted(gLines[i]);
        ImGui::PopStyleColor();
    }
    ImGui::PopTextWrapPos();
    ImGui::PopStyleVar();
}

const char *checksSectionText(int line)
{
    return line >= 0 && line < LINE_COUNT ? gLines[line] : "";
}

void resetChecksSection()
{
    std::memset(gLines, 0, sizeof gLines);
    std::memset(gOk, 0, sizeof gOk);
}
