#include "panel/hover_tip.h"

#include "platform/debug_output.h"

#include <cstring>
#include <imgui.h>

namespace {
const float TIP_WIDTH_EMS = 24.0f;   // about 60 Latin letters a line: read at a glance
char gLastTip[64];                   // the start of the last tooltip logged
}

void hoverTip(const char *text)
{
    if (!text || !*text || !ImGui::IsItemHovered())
        return;
    // Once per tooltip, for scripted tests: its start names it.
    if (std::strncmp(gLastTip, text, sizeof gLastTip - 1) != 0) {
        std::strncpy(gLastTip, text, sizeof gLastTip - 1);
        debugPrint("panel tooltip \"%s\"\n", text);
    }
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * TIP_WIDTH_EMS);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}
