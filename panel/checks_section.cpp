// The panel's "Checks" section: the method's four checks and the "Next:" line.
//
// [SECTION] Marks and the Next line
// [SECTION] Updating - the rows, the title and the cells others read
// [SECTION] Drawing
// [SECTION] Texts and reset

#include "panel/checks_section.h"

#include "evaluation/check_rows.h"
#include "evaluation/exposure.h"
#include "evaluation/setup_evaluation.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "panel/fitted_text.h"
#include "panel/hover_tip.h"
#include "panel/panel_layout.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <imgui.h>

//-----------------------------------------------------------------------------
// [SECTION] Marks and the Next line
//-----------------------------------------------------------------------------

namespace {

const char *const SECTION_TITLE = N_("Checks");
const int LINE_COUNT = CHECK_ROW_COUNT + 1;  // a line per check and the readiness line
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
int gRowsMethod = -1;              // the method of gRows
char gNext[CHECK_NEXT_SIZE];       // the "Next:" line in English

const char *sameWords(const char *text)
{
    return text;
}

// "Next: …" from the rows shown: the report's advice for the first failing
// check ("incident angle of reference beam\n:Please set …\n" read as one line),
// why it measured nothing when its beam is missing, or the way to expose.
void formatNext(char *text, const char *(*words)(const char *))
{
    text[0] = '\0';
    if (!gHasRows)
        return;
    int failing = 0;
    while (failing < CHECK_ROW_COUNT && gRows[failing].ok)
        failing++;
    char advice[CHECK_ROW_TEXT_SIZE];
    if (failing == CHECK_ROW_COUNT)
        std::snprintf(advice, sizeof advice, words(N_("press \"%s\" to expose")), words(N_("Shatter On")));
    else if (!gRows[failing].measured)
        std::snprintf(advice, sizeof advice, "%s", words(gRows[failing].unmeasured));
    else
        std::snprintf(advice, sizeof advice, "%s", words(checkAdvice(gRowsMethod, failing, false)));
    char *out = advice;
    for (const char *in = advice; *in; in++) {
        if (in[0] == '\n' && in[1] == ':') {
            *out++ = ':';
            *out++ = ' ';
            in++;
        } else if (*in != '\n') {
            *out++ = *in;
        }
    }
    *out = '\0';
    std::snprintf(text, CHECK_NEXT_SIZE, words(N_("Next: %s")), advice);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Updating
//-----------------------------------------------------------------------------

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
    gRowsMethod = hologramMethod;
    char next[CHECK_NEXT_SIZE];
    formatNext(next, sameWords);
    bool changed = std::strcmp(next, gNext) != 0;
    std::strcpy(gNext, next);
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

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------

namespace {

// A cell's text within its room; the whole text as the tooltip where it was cut.
void cell(const char *text, float room)
{
    if (fittedText(text, room))
        hoverTip(text);
}

float cellWidth(const char *format, const char *a, const char *b = "")
{
    char text[CHECK_ROW_TEXT_SIZE];
    std::snprintf(text, sizeof text, format, a, b);
    return ImGui::CalcTextSize(text).x;
}

// Fixed widths of the verdict and name columns for the rows shown; the
// value and its bound share the rest.
void setupColumns()
{
    float verdict = std::max(cellWidth("%s %s", OK_MARK, _("OK")), cellWidth("%s %s", NG_MARK, _("NG")));
    float name = 0.0f;
    for (const CheckRow &row : gRows)
        name = std::max(name, cellWidth("%s", _(row.name)));
    ImGui::TableSetupColumn("##verdict", ImGuiTableColumnFlags_WidthFixed, verdict);
    ImGui::TableSetupColumn("##name", ImGuiTableColumnFlags_WidthFixed, name);
    ImGui::TableSetupColumn("##measure", ImGuiTableColumnFlags_WidthStretch);
}

// The value from the cell's left, its bound to the cell's right edge, so that
// neither moves when the other's length changes; where both do not fit, the
// bound follows the value and is cut.
void valueAndBound(const char *value, const char *bound)
{
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float room = ImGui::GetContentRegionAvail().x;
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float valueWidth = ImGui::CalcTextSize(value).x;
    const float boundWidth = ImGui::CalcTextSize(bound).x;
    ImGui::TextUnformatted(value);
    const float boundAt = std::max(room - boundWidth, valueWidth + gap);
    ImGui::SetCursorScreenPos(ImVec2(start.x + boundAt, start.y));
    cell(bound, room - boundAt);
}

}  // namespace

void drawChecksSection()
{
    char title[CHECK_SECTION_TITLE_SIZE + 16];
    checksSectionTitle(title);
    // "###" keeps the section's open state while the readiness in its title changes.
    std::strcat(title, "###checks");
    const bool open = ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen);
    panelNoteItem("header", SECTION_TITLE);
    hoverTip(_("The method's four checks, each with its verdict, value and bound; the title says whether the "
               "bench is ready to expose."));
    if (!open)
        return;
    if (!gHasRows)
        return;
    char next[CHECK_NEXT_SIZE];
    formatNext(next, translate);
    const float width = ImGui::GetContentRegionAvail().x;
    if (fittedText(next, width))
        hoverTip(next);
    // One line per check: its mark and verdict first, where a narrow panel
    // never cuts them off, then the name, value and bound in columns of fixed
    // width, so that a changing text never moves another.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(scaledPixels(2.0f), 0.0f));
    if (ImGui::BeginTable("##checkRows", 3, ImGuiTableFlags_SizingFixedFit)) {
        setupColumns();
        char cells[4][CHECK_ROW_TEXT_SIZE];
        char verdict[CHECK_ROW_TEXT_SIZE + 8];
        for (int i = 0; i < CHECK_ROW_COUNT; i++) {
            checksSectionCells(i, cells);
            ImGui::TableNextRow();
            ImGui::PushStyleColor(ImGuiCol_Text, verdictColour(gRows[i].ok));
            ImGui::TableSetColumnIndex(0);
            const ImVec2 rowStart = ImGui::GetCursorScreenPos();
            std::snprintf(verdict, sizeof verdict, "%s %s", gRows[i].ok ? OK_MARK : NG_MARK, cells[3]);
            ImGui::TextUnformatted(verdict);
            ImGui::TableSetColumnIndex(1);
            cell(cells[0], ImGui::GetContentRegionAvail().x);
            ImGui::TableSetColumnIndex(2);
            const float rowEnd = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
            if (gRows[i].measured) {
                valueAndBound(cells[1], cells[2]);
            } else {
                // "— no beam at the plate": the reason reads on from the dash.
                char why[2 * CHECK_ROW_TEXT_SIZE];
                std::snprintf(why, sizeof why, "%s%s%s", cells[1], cells[1][0] ? " " : "", cells[2]);
                cell(why, ImGui::GetContentRegionAvail().x);
            }
            panelNoteRect("check", gRows[i].name, rowStart.x, rowStart.y, rowEnd,
                          rowStart.y + ImGui::GetTextLineHeight());
            ImGui::PopStyleColor();
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

//-----------------------------------------------------------------------------
// [SECTION] Texts and reset
//-----------------------------------------------------------------------------

const char *checksSectionNext()
{
    return gNext;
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
    gRowsMethod = -1;
    gNext[0] = '\0';
}
