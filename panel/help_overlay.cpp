/*
 * Shows a centred window of keys and their meanings that takes no input itself. Opening only
 * stores the caller's array; each draw reads it again and translates the texts then. The stored
 * pointer doubles as the open flag, so closing just clears it.
 */
#include "panel/help_overlay.h"

#include "platform/debug_output.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

#include <algorithm>
#include <cstdio>
#include <imgui.h>

namespace {
const char *const HELP_TITLE = N_("Keys and mouse");
const float MAX_WIDTH = 520.0f;  // px at 100 %: short lines, easy to read
const HelpLine *gLines = nullptr;
int gCount = 0;
}

void openHelpOverlay(const HelpLine *lines, int count)
{
    // A null array leaves the help closed, whatever the count.
    gLines = lines;
    gCount = count;
    debugPrint("help overlay open, %d lines\n", count);
}

void closeHelpOverlay()
{
    if (gLines)
        debugPrint("help overlay closed\n");
    gLines = nullptr;
    gCount = 0;
}

bool isHelpOverlayOpen()
{
    return gLines != nullptr;
}

void drawHelpOverlay(float x, float y, float width, float height)
{
    if (!gLines)
        return;
    // The half pivot places the window's centre there, so its height need not be known.
    ImGui::SetNextWindowPos(ImVec2(x + width * 0.5f, y + height * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // As wide as its lines need, never wider than the scene: the texts wrap.
    const float margin = scaledPixels(8.0f);
    // Height 0 fits the content. At 100 %, a 400 px scene gives min(520, 400 - 16) = 384 px.
    ImGui::SetNextWindowSize(ImVec2(std::min(scaledPixels(MAX_WIDTH), width - 2.0f * margin), 0.0f));
    ImGui::SetNextWindowBgAlpha(0.92f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize;
    char title[256];
    // ImGui identifies the window by the ### part alone, so a translated title keeps the same
    // window.
    std::snprintf(title, sizeof title, "%s###help", _(HELP_TITLE));
    ImGui::Begin(title, nullptr, flags);
    if (ImGui::BeginTable("##keys", 2, ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn("keys", ImGuiTableColumnFlags_WidthFixed);
        ImGui::TableSetupColumn("what", ImGuiTableColumnFlags_WidthStretch);
        for (int i = 0; i < gCount; i++) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextUnformatted(_(gLines[i].keys));
            ImGui::TableSetColumnIndex(1);
            ImGui::TextWrapped("%s", _(gLines[i].text));
        }
        ImGui::EndTable();
    }
    // Needed whatever Begin returned, unlike EndTable.
    ImGui::End();
}
