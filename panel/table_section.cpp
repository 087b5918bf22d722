// The panel's virtual table section: saving benches and layouts, undo, the tray.
//
// [SECTION] Controls
// [SECTION] Saving a bench
// [SECTION] Saving a reference layout
// [SECTION] Undo, redo and the tray
// [SECTION] The section

#include "panel/table_section.h"

#include <cstdio>
#include <cstring>
#include <imgui.h>
#include <string>

#include "video/video.h"
#include "vcam/virtual_camera.h"
#include "guide/bench_parts.h"
#include "optics/live_variables.h"
#include "panel/panel_layout.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"
#include "vtable/bench_file.h"
#include "vtable/edit_history.h"
#include "vtable/layout_capture.h"
#include "vtable/table_edit.h"

//-----------------------------------------------------------------------------
// [SECTION] Controls
//-----------------------------------------------------------------------------

namespace {

// The section's own header in the additions, closed at start like them.
const char *const TABLE_HEADER = N_("Virtual table");
bool gTableOpen = false;

// What was drawn last, to know when to draw again.
struct Shown {
    int tray[SCENE_MARKER_MAX];
    int trayCount;
    bool canUndo, canRedo, active;
};
Shown gShown;
bool gShownValid = false;

void takeShown(Shown &shown)
{
    shown.trayCount = vtableTrayParts(shown.tray, SCENE_MARKER_MAX);
    shown.canUndo = historyCanUndo();
    shown.canRedo = historyCanRedo();
    shown.active = vtableActive();
}

// A checkbox whose id is its English label, whatever the label shown.
bool checkbox(const char *label, bool *value, const char *tip)
{
    char shown[256];
    std::snprintf(shown, sizeof shown, "%s###%s", _(label), label);
    const bool clicked = ImGui::Checkbox(shown, value);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", _(tip));
    panelNoteItem("checkbox", label);
    return clicked;
}

bool button(const char *label, bool enabled, const char *tip)
{
    char shown[256];
    std::snprintf(shown, sizeof shown, "%s###%s", _(label), label);
    if (!enabled)
        ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(shown);
    if (!enabled)
        ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", _(tip));
    panelNoteItem("button", label);
    return clicked;
}

ImVec4 ngColour()
{
    const PaletteRgb c = paletteColour(COLOUR_NG);
    return ImVec4(c.r, c.g, c.b, 1.0f);
}

// What the last save said, wrapped; a failure in the verdicts' NG colour.
void drawOutcome(const std::string &message, bool failed)
{
    if (message.empty())
        return;
    ImGui::PushTextWrapPos(0.0f);
    if (failed)
        ImGui::TextColored(ngColour(), "%s", message.c_str());
    else
        ImGui::TextUnformatted(message.c_str());
    ImGui::PopTextWrapPos();
}

bool gNaming = false;                       // the name field of "Save bench…" is open
char gBenchName[BENCH_NAME_MAX + 1] = "";
std::string gSaveMessage;                   // the last save's outcome, in the window's language
bool gSaveFailed = false;

//-----------------------------------------------------------------------------
// [SECTION] Saving a bench
//-----------------------------------------------------------------------------

void onSaveBench(int)
{
    std::string why;
    gSaveFailed = !saveBench(gBenchName, why);
    if (gSaveFailed) {
        std::printf("Bench not saved: %s\n", why.c_str());
        gSaveMessage = std::string(_("Not saved: ")) + why;
        return;
    }
    std::printf("Bench saved: %s\n", why.c_str());
    gSaveMessage = std::string(_("Saved; it is in the Bench list: ")) + gBenchName;
    gNaming = false;
}

bool drawSaveBench()
{
    bool used = false;
    if (!gNaming) {
        if (button(N_("Save bench\xE2\x80\xA6"), true,
                   N_("Keep the table as it stands as a bench of your own, listed under Bench"))) {
            gNaming = true;
            gSaveMessage.clear();
            used = true;
        }
    } else {
        ImGui::SetNextItemWidth(scaledPixels(150.0f));
        const bool enter = ImGui::InputTextWithHint("##benchName", _("bench name"), gBenchName, sizeof gBenchName,
                                                    ImGuiInputTextFlags_EnterReturnsTrue);
        if (ImGui::IsItemActive())
            panelNoteTextFieldActive();
        panelNoteItem("field", "Bench name");
        ImGui::SameLine();
        if (button(N_("Save"), gBenchName[0] != '\0', N_("Save the bench under this name")) || enter) {
            panelFire(onSaveBench, 0);
            used = true;
        }
        ImGui::SameLine();
        if (button(N_("Cancel"), true, N_("Save nothing"))) {
            gNaming = false;
            used = true;
        }
    }
    drawOutcome(gSaveMessage, gSaveFailed);
    return used;
}

//-----------------------------------------------------------------------------
// [SECTION] Saving a reference layout
//-----------------------------------------------------------------------------

const char *const METHOD_NAMES[3] = {N_("Denisyuk"), N_("Fresnel"), N_("Transfer")};
int gReplacing = -1;                        // the method whose section waits for "Replace", else -1
std::string gLayoutMessage;
bool gLayoutFailed = false;

void onSaveReferenceLayout(int method)
{
    std::string why;
    gLayoutFailed = !saveReferenceLayout(method, why);
    gReplacing = -1;
    if (gLayoutFailed) {
        std::printf("Reference layout not written: %s\n", why.c_str());
        gLayoutMessage = std::string(_("Not written: ")) + why;
        return;
    }
    std::printf("Reference layout: the %s section of %s written from the bench (the file before is %s.bak)\n",
                METHOD_NAMES[method], why.c_str(), why.c_str());
    gLayoutMessage = std::string(_("Written; the file before is kept as ")) + why + ".bak";
}

// For instructors, on every video source: a click asks once more, since the
// section it replaces is what every trainee's ghosts and checks follow.
bool drawReferenceLayout()
{
    bool used = false;
    const int method = hologramMethod >= 0 && hologramMethod <= 2 ? hologramMethod : -1;
    if (gReplacing < 0) {
        if (button(N_("Save as reference layout"), method >= 0,
                   N_("Instructors: write the bench on the table into the chosen method's section of the "
                      "reference layout file (the file before is kept as .bak)"))) {
            gReplacing = method;
            gLayoutMessage.clear();
            used = true;
        }
    } else {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::Text(_("Replace the %s section of the reference layout with this bench?"), _(METHOD_NAMES[gReplacing]));
        ImGui::PopTextWrapPos();
        if (button(N_("Replace"), true, N_("Write the section; the file before is kept as .bak"))) {
            panelFire(onSaveReferenceLayout, gReplacing);
            used = true;
        }
        ImGui::SameLine();
        if (button(N_("Keep the layout"), true, N_("Write nothing"))) {
            gReplacing = -1;
            used = true;
        }
    }
    drawOutcome(gLayoutMessage, gLayoutFailed);
    return used;
}

//-----------------------------------------------------------------------------
// [SECTION] Undo, redo and the tray
//-----------------------------------------------------------------------------

void onUndo(int)
{
    historyUndo();
}

void onRedo(int)
{
    historyRedo();
}

void onTrayPart(int part)
{
    if (!vtableAddPart(part))
        std::printf("No free spot in view for %s: move a part aside first\n", vcamScene()->marker[part].name);
}

// A part's name as the trainee reads it (the scene's own for a marker of no component).
const char *partName(int part)
{
    const int element = vtablePartElement(part);
    return element >= 0 ? benchParts[element].name : vcamScene()->marker[part].name;
}

void drawTray(const Shown &shown)
{
    ImGui::TextUnformatted(_("Parts tray"));
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", _("Parts not on the table: a click puts one on a free spot in view"));
    if (shown.trayCount == 0) {
        ImGui::TextDisabled("%s", _("(every part is on the table)"));
        return;
    }
    for (int i = 0; i < shown.trayCount; i++) {
        const int part = shown.tray[i];
        ImGui::PushID(part);
        if (ImGui::Selectable(_(partName(part))))
            panelFire(onTrayPart, part);
        panelNoteItem("tray", partName(part));
        ImGui::PopID();
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The section
//-----------------------------------------------------------------------------

bool updateTableSection()
{
    Shown now;
    takeShown(now);
    bool changed = !gShownValid || now.trayCount != gShown.trayCount || now.canUndo != gShown.canUndo ||
                   now.canRedo != gShown.canRedo || now.active != gShown.active;
    for (int i = 0; !changed && i < now.trayCount; i++)
        changed = now.tray[i] != gShown.tray[i];
    return changed;
}

bool drawTableSection()
{
    if (!arVideoIsSynthetic())
        return drawReferenceLayout();
    // A tray grown or shrunk moves the column's scroll in the frame after: a
    // change, so the panel settles before anyone points at it.
    bool used = updateTableSection();
    char header[128];
    std::snprintf(header, sizeof header, "%s###%s", _(TABLE_HEADER), TABLE_HEADER);
    const bool open = ImGui::CollapsingHeader(header);
    panelNoteItem("header", TABLE_HEADER);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", _("Build the bench with the mouse: move and turn parts, the parts tray, undo, save"));
    // Opened below the window's bottom: the section comes up to the top.
    if (open && !gTableOpen)
        ImGui::SetScrollHereY(0.0f);
    gTableOpen = open;
    if (!open)
        return used;
    used |= checkbox(N_("Build with the mouse"), &gBuildWithMouse,
                         N_("Take a part with the left button and move it; turn it with the wheel (Shift: 1\xC2\xB0) "
                            "or a right drag; drag it off the table or press Delete to put it in the tray"));
    takeShown(gShown);
    gShownValid = true;
    if (!gBuildWithMouse)
        return drawReferenceLayout() || used;
    used |= checkbox(N_("Snap to grid"), &gSnapToGrid, N_("Places on a 10 mm grid and angles in 15\xC2\xB0 steps"));
    if (button(N_("Undo"), gShown.canUndo, N_("Undo the last move, turn, placement or bench switch (Ctrl+Z)"))) {
        panelFire(onUndo, 0);
        used = true;
    }
    ImGui::SameLine();
    if (button(N_("Redo"), gShown.canRedo, N_("Redo what was undone (Ctrl+Shift+Z or Ctrl+Y)"))) {
        panelFire(onRedo, 0);
        used = true;
    }
    used |= drawSaveBench();
    used |= drawReferenceLayout();
    drawTray(gShown);
    ImGui::Separator();
    return used;
}

void resetTableSection()
{
    gShown = Shown();
    gShownValid = false;
    gTableOpen = false;
    gNaming = false;
    gBenchName[0] = '\0';
    gSaveMessage.clear();
    gSaveFailed = false;
    gReplacing = -1;
    gLayoutMessage.clear();
    gLayoutFailed = false;
}
