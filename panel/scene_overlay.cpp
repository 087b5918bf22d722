#include "panel/scene_overlay.h"

#include "panel/captions.h"
#include "panel/exposure_prompt.h"
#include "panel/gui_context.h"
#include "panel/help_overlay.h"
#include "panel/input_queue.h"
#include "render/scene_text.h"

#include <GL/freeglut.h>
#include <cfloat>
#include <imgui.h>
#include <imgui_internal.h>

namespace {
ImGuiContext *gOverlayContext = nullptr;
ImGuiGlutInput gNoInput = {};

// The atlas font nearest above size px (the captions' for their size and
// more): scaled down it stays sharp.
ImFont *sceneFont(float size)
{
    const ImVector<ImFont *> &fonts = ImGui::GetIO().Fonts->Fonts;
    return fonts.Size > 1 && size >= CAPTION_FONT_SIZE ? fonts[1] : fonts[0];
}

float sceneTextWidthInOverlay(const char *text, float size)
{
    ImGuiContext *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gOverlayContext);
    const float width = sceneFont(size)->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x;
    ImGui::SetCurrentContext(previous);
    return width;
}

// The frame's scene texts under every overlay window, each at its GL place:
// the baseline where GLUT would have started it.
void drawSceneTexts()
{
    ImDrawList *list = ImGui::GetBackgroundDrawList();
    const float height = ImGui::GetIO().DisplaySize.y;
    for (int i = 0; i < gSceneTextCount; i++) {
        const SceneText &t = gSceneTexts[i];
        ImFont *font = sceneFont(t.size);
        const float top = height - t.y - font->Ascent * t.size / font->FontSize;
        list->AddText(font, t.size, ImVec2(t.x, top),
                      ImGui::ColorConvertFloat4ToU32(ImVec4(t.colour[0], t.colour[1], t.colour[2], t.colour[3])),
                      t.text);
    }
    gSceneTextCount = 0;
}
}

void initSceneOverlay()
{
    ImGuiContext *previous = ImGui::GetCurrentContext();
    gOverlayContext = createImGuiContext(FONT_WITH_CAPTIONS);
    ImGui::SetCurrentContext(previous);
    gSceneTextWidth = sceneTextWidthInOverlay;
}

bool sceneOverlayHasGlyphs(const char *text)
{
    ImGuiContext *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gOverlayContext);
    bool all = true;
    for (const ImFont *font : ImGui::GetIO().Fonts->Fonts)
        for (const char *p = text; *p && all;) {
            unsigned int c = 0;
            p += ImTextCharFromUtf8(&c, p, nullptr);
            all = font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
        }
    ImGui::SetCurrentContext(previous);
    return all;
}

void drawSceneOverlay()
{
    if (!gOverlayContext)
        return;
    updateCaptions();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float windowHeight = static_cast<float>(glutGet(GLUT_WINDOW_HEIGHT));
    ImGuiContext *previous = nullptr;
    beginGuiFrame(gOverlayContext, gNoInput, &previous);
    // Overlays lie in the scene area, which ImGui counts from the top left.
    const ImVec2 origin(static_cast<float>(viewport[0]), windowHeight - static_cast<float>(viewport[1] + viewport[3]));
    const float sceneWidth = static_cast<float>(viewport[2]);
    drawSceneTexts();
    drawExposureStatus(origin.x, origin.y, sceneWidth);
    ImFontAtlas *fonts = ImGui::GetIO().Fonts;
    drawHelpOverlay(origin.x, origin.y, sceneWidth, static_cast<float>(viewport[3]));
    drawCaptions(origin.x, origin.y, sceneWidth, static_cast<float>(viewport[3]),
                 fonts->Fonts.Size > 1 ? fonts->Fonts[1] : nullptr);
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    renderGuiFrame();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    ImGui::SetCurrentContext(previous);
}
