/*
 * Lets the trainee pick the scene of the virtual camera. The draw function only queues a pick
 * through panelFire, and the callback then switches the scene and, once that has worked, brings
 * the hologram method into line with it.
 */
#include "panel/bench_list.h"
#include "platform/translate.h"

#include <imgui.h>

#include "video/scene_list.h"
#include "video/video.h"
#include "optics/live_variables.h"
#include "panel/hover_tip.h"
#include "panel/notices.h"
#include "panel/panel_layout.h"
#include "voice/voice_advice.h"

#include <cstdio>

namespace {
bool gListed = false;  // the folder is read once, when the list is first drawn
}

bool drawBenchList()
{
    if (!arVideoIsSynthetic())
        return false;
    if (!gListed) {
        listBenchScenes();
        gListed = true;
    }
    // Can be negative when no listed scene is current; the preview below is then blank and the
    // array is not indexed.
    const int current = currentBenchScene();
    bool chosen = false;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(_("Bench"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##bench", current >= 0 ? gBenchScenes[current].label : "")) {
        for (int i = 0; i < gBenchSceneCount; i++) {
            // The index serves as the ID, so two scenes with the same label stay separate entries
            // for ImGui.
            ImGui::PushID(i);
            if (ImGui::Selectable(gBenchScenes[i].label, i == current)) {
                panelFire(onBenchScene, i);
                chosen = true;
            }
            panelNoteItem("item", gBenchScenes[i].label);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    panelNoteItem("listbox", "Bench");
    hoverTip(_("The bench the virtual camera films; the Denisyuk, Fresnel and Transfer benches set the hologram "
               "method too."));
    ImGui::Separator();
    return chosen;
}

void onBenchScene(int id)
{
    if (switchBenchScene(id) != 0)
        return;
    const int method = gBenchScenes[id].method;
    // A negative method means the scene sets none. When the method already matches, neither the
    // voice introduction nor the notice is repeated.
    if (method < 0 || method == hologramMethod)
        return;
    // As if the trainee had chosen the method too: its voice introduction follows.
    hologramMethod = method;
    onHologramMethod(-1);
    char notice[256];
    std::snprintf(notice, sizeof notice, _("Bench \"%s\": hologram method set to %s"), gBenchScenes[id].label,
                  _(hologramMethodName(method)));
    showNotice(notice);
}
