/*
 * Keeps one timed notice and one flag per window mode as file-level state and draws them as a
 * single box at the top centre of a given rectangle. updateNotices polls the modes, logs each
 * change and expires the notice; drawNotices works from the flags and the time it left behind, so
 * the update has to run first in a frame.
 */
#include "panel/notices.h"

#include "panel/gui_context.h"
#include "panel/control_panel.h"
#include "platform/app_clock.h"
#include "platform/debug_output.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"
#include "render/display_flags.h"

#include <algorithm>
#include <cstdio>
#include <imgui.h>

namespace {

const long NOTICE_MS = 6000;       // as a voice caption: time to read it twice
const size_t NOTICE_SIZE = 512;    // bytes for one notice, with room for a translation
const float NOTICE_WIDTH = 0.44f;  // of the scene: clear of the power box at the upper left

enum ModeHint { HINT_PANEL_HIDDEN, HINT_MASCOT_VIEW, HINT_COUNT };
const char *const HINT_TEXTS[HINT_COUNT] = {
    N_("z: show the panel"),
    N_("o: back to the bench"),
};

char gNotice[NOTICE_SIZE];
long gNoticeUntil = 0;   // ms; 0: no notice
bool gHints[HINT_COUNT];

// The mascot view replaces the camera picture only while the scene is drawn.
bool modeOn(int hint)
{
    if (hint == HINT_PANEL_HIDDEN)
        return isControlPanelHidden();
    return gShowMascotView && m_drawAnnotationFlg;
}

}  // namespace

void showNotice(const char *text)
{
    // The text is copied, so the caller's string need not outlive the call; anything beyond 511
    // bytes is cut.
    std::snprintf(gNotice, sizeof gNotice, "%s", text);
    gNoticeUntil = platform::clock() + NOTICE_MS;
    debugPrint("notice \"%s\"\n", gNotice);
}

bool updateNotices()
{
    bool any = false;
    for (int i = 0; i < HINT_COUNT; i++) {
        const bool on = modeOn(i);
        if (on != gHints[i])
            debugPrint("mode hint \"%s\" %s\n", HINT_TEXTS[i], on ? "shown" : "gone");
        gHints[i] = on;
        any = any || on;
    }
    // A notice shown at 10000 ms is still drawn at 15999 and goes at 16000.
    if (gNoticeUntil != 0 && platform::clock() >= gNoticeUntil)
        gNoticeUntil = 0;
    return any || gNoticeUntil != 0;
}

void drawNotices(float x, float y, float width, float)
{
    bool hint = false;
    for (bool on : gHints)
        hint = hint || on;
    if (!hint && gNoticeUntil == 0)
        return;
    const float margin = scaledPixels(8.0f);
    // A scene 1000 px wide allows a box of 440 px; below about 364 px at 100 % the 160 px floor
    // takes over.
    const float most = std::max(width * NOTICE_WIDTH, scaledPixels(160.0f));
    ImGui::SetNextWindowPos(ImVec2(x + width * 0.5f, y + margin), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(most, width));
    beginOverlayBox("##notices");
    // The wrap position counts from the window's left edge, so one padding is taken off to keep
    // the right margin free.
    ImGui::PushTextWrapPos(most - ImGui::GetStyle().WindowPadding.x);
    for (int i = 0; i < HINT_COUNT; i++)
        if (gHints[i])
            ImGui::TextUnformatted(_(HINT_TEXTS[i]));
    if (gNoticeUntil != 0)
        ImGui::TextUnformatted(gNotice);
    ImGui::PopTextWrapPos();
    endOverlayBox();
}

void resetNotices()
{
    gNotice[0] = '\0';
    gNoticeUntil = 0;
    std::fill(gHints, gHints + HINT_COUNT, false);
}
