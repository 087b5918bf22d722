#include "panel/checks_section.h"

#include "evaluation/check_rows.h"
#include "evaluation/exposure.h"
#include "optics/hologram_setup.h"

#include <algorithm>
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
CheckRow gRows[CHECK_ROW_COUNT];   // as shown
bool gHasRows = false;

}  // namespace

bool updateChecksSection()
{
    // An exposure skips the evaluation: the checks that let it start stay shown.
    if (exposing)
        return false;
    CheckRow rows[CHECK_ROW_COUNT];
    const bool hasRows = currentCheckRows(rows);
    if (hasRows)
        std::copy(rows, rows + CHECK_ROW_COUNT, gRows);
    gHasRows = hasRows;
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
    if (!gHasRows)
        return;
    // One line per check: the pieces of its row text, in columns.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(2.0f, 0.0f));
    if (ImGui::BeginTable("##checkRows", 4, ImGuiTableFlags_SizingFixedFit)) {
        char value[CHECK_ROW_TEXT_SIZE];
        char bound[CHECK_ROW_TEXT_SIZE];
        for (int i = 0; i < CHECK_ROW_COUNT; i++) {
            const CheckRow &row = gRows[i];
            formatCheckValue(row, value);
            formatCheckBound(row, bound);
            ImGui::TableNextRow();
            ImGui::PushStyleColor(ImGuiCol_Text, row.ok ? OK_COLOUR : NG_COLOUR);
            ImGui::TableSetColumnIndex(0);
            ImGui::TextUnformatted(row.name);
            ImGui::TableSetColumnIndex(1);
            ImGui::TextUnformatted(value);
            ImGui::TableSetColumnIndex(2);
            ImGui::TextUnformatted(bound);
            ImGui::TableSetColumnIndex(3);
            ImGui::TextUnformatted(checkVerdictText(row));
            ImGui::PopStyleColor();
        }
        ImGui::EndTable();
    }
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
    gHasRows = false;
}
