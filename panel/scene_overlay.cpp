/*
 * Keeps a separate ImGui context for the overlays, which initSceneOverlay builds and
 * drawSceneOverlay draws with. Both put back the ImGui context that was current before them, so
 * other ImGui code goes on with its own. Drawing before the setup does nothing.
 */
#include "panel/scene_overlay.h"

#include "panel/captions.h"
#include "panel/exposure_prompt.h"
#include "panel/gui_context.h"
#include "panel/help_overlay.h"
#include "panel/input_queue.h"

#include <GL/freeglut.h>
#include <imgui.h>

namespace {
ImGuiContext *gOverlayContext = nullptr;
ImGuiGlutInput gNoInput = {};
}

void initSceneOverlay()
{
    ImGuiContext *previous = ImGui::GetCurrentContext();
    gOverlayContext = createImGuiContext(FONT_WITH_CAPTIONS);
    ImGui::SetCurrentContext(previous);
}

void drawSceneOverlay()
{
    if (!gOverlayContext)
        return;
    updateCaptions();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL counts y from the bottom: in a window 600 high, a viewport at y 50 with height 400 has
    // its top edge at 600 - 450 = 150.
    const float windowHeight = static_cast<float>(glutGet(GLUT_WINDOW_HEIGHT));
    ImGuiContext *previous = nullptr;
    beginGuiFrame(gOverlayContext, gNoInput, &previous);
    // Overlays lie in the scene area, which ImGui counts from the top left.
    const ImVec2 origin(static_cast<float>(viewport[0]), windowHeight - static_cast<float>(viewport[1] + viewport[3]));
    const float sceneWidth = static_cast<float>(viewport[2]);
    drawExposureStatus(origin.x, origin.y, sceneWidth);
    ImFontAtlas *fonts = ImGui::GetIO().Fonts;
    drawHelpOverlay(origin.x, origin.y, sceneWidth, static_cast<float>(viewport[3]));
    drawCaptions(origin.x, origin.y, sceneWidth, static_cast<float>(viewport[3]),
                 fonts->Fonts.Size > 1 ? fonts->Fonts[1] : nullptr);
    // The positions above count from the window's corner, not the scene's, so the viewport spans
    // the whole window for the rendering.
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    renderGuiFrame();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    ImGui::SetCurrentContext(previous);
}
