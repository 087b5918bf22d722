#include "panel/checks_section.h"

#include "evaluation/check_rows.h"
#include "evaluation/exposure.h"
#include "optics/hologram_setup.h"
#include "panel/panel_layout.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <imgui.h>

namespace {

const char *const SECTION_TITLE = N_("Checks");
const int LINE_COUNT = CHECK_ROW_COUNT + 1;
// Colour is never the only sign: a tick or a cross goes before each verdict.
const char *const OK_MARK = "\u2713";
const char *const NG_MARK = "\u2717";

ImVec4 verdictColour(bool ok)
{
    const PaletteRgb rgb = paletteColour(ok ? COLOUR_OK : COLOUR_NG);
    return ImVec4(rgb.r, rgb.g, rgb.b, 1.0f);
}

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

void checksSectionTitle(char title[CHECK_SECTION_TITLE_SIZE])
{
    if (gLines[CHECK_ROW_COUNT][0])
        std::snprintf(title, CHECK_SECTION_TITLE_SIZE, "%s: %s", _(SECTION_TITLE), _(gLines[CHECK_ROW_COUNT]));
    else
        std::snprintf(title, CHECK_SECTION_TITLE_SIZE, "%s", _(SECTION_TITLE));
}

bool checksSectionCells(int row, char cells[4][CHECK_ROW_TEXT_SIZE])
{
    if (!gHasRows || row < 0 || row >= CHECK_ROW_COUNT)
        return false;
    const CheckRow &r = gRows[row];
    std::snprintf(cells[0], CHECK_ROW_TEXT_SIZE, "%s", _(r.name));
    formatCheckValue(r, cells[1]);
    formatCheckBound(r, cells[2], translate);
    std::snprintf(cells[3], CHECK_ROW_TEXT_SIZE, "%s", _(checkVerdictText(r)));
    return true;
}

void drawChecksSection()
{
    char title[CHECK_SECTION_TITLE_SIZE + 16];
    checksSectionTitle(title);
    // "###" keeps the section's open state while the readiness in its title changes.
    std::strcat(title, "###checks");
    const bool open = ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen);
    panelNoteItem("header", SECTION_TITLE);
    if (!open)
        return;
    if (!gHasRows)
        return;
    // One line per check: its mark and verdict first, where a narrow panel
    // never cuts them off, then the name, value and bound.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(scaledPixels(2.0f), 0.0f));
    if (ImGui::BeginTable("##checkRows", 4, ImGuiTableFlags_SizingFixedFit)) {
        char cells[4][CHECK_ROW_TEXT_SIZE];
        char verdict[CHECK_ROW_TEXT_SIZE + 8];
        for (int i = 0; i < CHECK_ROW_COUNT; i++) {
            checksSectionCells(i, cells);
            ImGui::TableNextRow();
            ImGui::PushStyleColor(ImGuiCol_Text, verdictColour(gRows[i].ok));
            ImGui::TableSetColumnIndex(0);
            std::snprintf(verdict, sizeof verdict, "%s %s", gRows[i].ok ? OK_MARK : NG_MARK, cells[3]);
            ImGui::TextUnformatted(verdict);
            for (int column = 0; column < 3; column++) {
                ImGui::TableSetColumnIndex(column + 1);
                ImGui::TextUnformatted(cells[column]);
            }
            panelNoteItem("check", gRows[i].name);   // the row's right end (the verdict leads it)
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
