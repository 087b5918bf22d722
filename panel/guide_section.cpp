// The panel's guide switches and the stray-beam warnings under them.
//
// [SECTION] Switches and what is shown
// [SECTION] Updating and drawing

#include "panel/guide_section.h"

#include <cstring>
#include <imgui.h>

#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "markers/pose_filter.h"
#include "panel/fitted_text.h"
#include "panel/hover_tip.h"
#include "panel/panel_layout.h"
#include "platform/debug_output.h"
#include "platform/palette.h"
#include "platform/translate.h"

#include <cstdio>

//-----------------------------------------------------------------------------
// [SECTION] Switches and what is shown
//-----------------------------------------------------------------------------

namespace {

// A checkbox whose id is its English label, whatever the label shown.
bool checkbox(const char *label, bool *value, const char *tip)
{
    char shown[256];
    std::snprintf(shown, sizeof shown, "%s###%s", _(label), label);
    const bool clicked = ImGui::Checkbox(shown, value);
    panelNoteItem("checkbox", label);
    hoverTip(_(tip));
    return clicked;
}

const ImVec4 WARNING_COLOUR(0.75f, 0.05f, 0.05f, 1.0f);  // dark red, as the prompt's failing checks

// A warning is an NG: in the safe palette's colour while the switch is on.
ImVec4 warningColour()
{
    if (!gColourBlindSafe)
        return WARNING_COLOUR;
    const PaletteRgb rgb = paletteColour(COLOUR_NG);
    return ImVec4(rgb.r, rgb.g, rgb.b, 1.0f);
}

// What was drawn last, to know when to draw again.
struct Shown {
    bool planView, referenceBench, steadyPoses, strayBeams, colourBlindSafe;
    int warningCount;
    char warnings[BEAM_COUNT][STRAY_WARNING_SIZE];
};
Shown gShown;
bool gShownValid = false;

void takeShown()
{
    gShown.planView = gShowPlanView;
    gShown.referenceBench = gShowReferenceBench;
    gShown.steadyPoses = gSteadyPoses;
    gShown.strayBeams = gWarnStrayBeams;
    gShown.colourBlindSafe = gColourBlindSafe;
    gShown.warningCount = gStrayWarningCount;
    for (int i = 0; i < gStrayWarningCount; i++)
        std::memcpy(gShown.warnings[i], gStrayWarnings[i], STRAY_WARNING_SIZE);
    gShownValid = true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Updating and drawing
//-----------------------------------------------------------------------------

bool updateGuideSection()
{
    bool changed = !gShownValid || gShown.planView != gShowPlanView ||
                   gShown.referenceBench != gShowReferenceBench || gShown.steadyPoses != gSteadyPoses ||
                   gShown.strayBeams != gWarnStrayBeams || gShown.colourBlindSafe != gColourBlindSafe ||
                   gShown.warningCount != gStrayWarningCount;
    // The texts are compared only when the counts are equal, so each live warning has a drawn one
    // to set against it.
    for (int i = 0; !changed && i < gStrayWarningCount; i++)
        changed = std::strcmp(gShown.warnings[i], gStrayWarnings[i]) != 0;
    return changed;
}

// One line whether a beam strays or not, so that no control below it moves
// as a turning mirror sends the beam off the table and back. The first
// warning fits the line (the video shows it whole); the slot's tooltip has
// every warning in full.
void drawStrayWarnings()
{
    if (!gWarnStrayBeams) {
        takeShown();
        return;
    }
    if (!gShownValid || gShown.warningCount != gStrayWarningCount)
        debugPrint("panel safety slot: %d stray beam(s)\n", gStrayWarningCount);
    const char(*warnings)[STRAY_WARNING_SIZE] = strayWarningsShown(translating());
    char line[STRAY_WARNING_SIZE + 64];
    const ImVec2 slot = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    if (gStrayWarningCount == 0) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        fittedText(_("Safety: no stray beam"), width);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, warningColour());
        std::snprintf(line, sizeof line, _("Safety: %s"), warnings[0]);
        fittedText(line, width);
    }
    ImGui::PopStyleColor();
    panelNoteRect("safety slot", "Safety", slot.x, slot.y, slot.x + width, slot.y + ImGui::GetTextLineHeight());
    if (gStrayWarningCount > 0 && ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);   // a readable line, not the screen's width
        for (int i = 0; i < gStrayWarningCount; i++)
            ImGui::Text(_("Safety: %s"), warnings[i]);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    takeShown();
}

bool drawGuideSwitches()
{
    bool clicked = false;
    clicked |= checkbox(N_("Plan view"), &gShowPlanView,
                        N_("The bench seen from above, in the video's upper right corner (key v)."));
    clicked |= checkbox(N_("Show the reference bench"), &gShowReferenceBench,
                        N_("The method's reference bench as ghosts to follow, each with a line from where its marker "
                           "is to where it belongs (key g)."));
    clicked |= checkbox(N_("Steady poses"), &gSteadyPoses,
                        N_("Smooths the drawn poses of the markers so that the models keep still; the checks "
                           "measure the poses as tracked."));
    clicked |= checkbox(N_("Warn of stray beams"), &gWarnStrayBeams,
                        N_("Warns when a beam leaves the table: the Safety line under the Checks, and over the "
                           "video while the laser is on."));
    clicked |= checkbox(N_("Colour-blind safe colours"), &gColourBlindSafe,
                        N_("Verdicts, marker outlines and ghosts in colours that red-green colour blindness tells "
                           "apart."));
    return clicked;
}

void resetGuideSection()
{
    gShown = Shown();
    gShownValid = false;
}
