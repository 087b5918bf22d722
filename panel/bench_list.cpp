/*
 * Draws the bench picker for the virtual camera and hands the chosen index to the scene switch.
 * Drawing only queues onBenchScene through panelFire and reports that something was picked.
 */
#include "panel/bench_list.h"
#include "platform/translate.h"

#include <imgui.h>

#include "ar/bench_scenes.h"
#include "ar/video.h"
#include "panel/panel_layout.h"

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
    const int current = currentBenchScene();
    bool chosen = false;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(_("Bench"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    // A negative index has no entry in the scene table, so the preview stays blank.
    if (ImGui::BeginCombo("##bench", current >= 0 ? gBenchScenes[current].label : "")) {
        for (int i = 0; i < gBenchSceneCount; i++) {
            // The index as ID keeps benches with equal labels apart.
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
    ImGui::Separator();
    return chosen;
}

void onBenchScene(int id)
{
    switchBenchScene(id);
}
