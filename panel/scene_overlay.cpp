// The window's own texts over the scene, drawn with Dear ImGui.
//
// [SECTION] Fonts
// [SECTION] Covers and texts
// [SECTION] The overlay

#include "panel/scene_overlay.h"

#include "panel/recording.h"
#include "platform/app_clock.h"

#include "panel/captions.h"
#include "panel/exposure_prompt.h"
#include "panel/gui_context.h"
#include "panel/help_overlay.h"
#include "panel/input_queue.h"
#include "panel/table_overlay.h"
#include "panel/notices.h"
#include "render/scene_text.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cfloat>
#include <imgui.h>
#include <imgui_internal.h>

//-----------------------------------------------------------------------------
// [SECTION] Fonts
//-----------------------------------------------------------------------------

namespace {
ImGuiContext *gOverlayContext = nullptr;
ImGuiGlutInput gNoInput = {};

// The smallest of the atlas's fonts at least size px (scaled down a font
// stays sharp), else the largest.
ImFont *sceneFont(float size)
{
    ImFont *best = nullptr;
    for (ImFont *font : ImGui::GetIO().Fonts->Fonts) {
        if (!best) {
            best = font;
            continue;
        }
        const bool larger = font->FontSize > best->FontSize;
        if (best->FontSize < size ? larger : !larger && font->FontSize >= size)
            best = font;
    }
    return best;
}

float sceneTextWidthInOverlay(const char *text, float size)
{
    ImGuiContext *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gOverlayContext);
    const float width = sceneFont(size)->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x;
    ImGui::SetCurrentContext(previous);
    return width;
}

//-----------------------------------------------------------------------------
// [SECTION] Covers and texts
//-----------------------------------------------------------------------------

const int MAX_PARTS = 64;   // rectangles left of the display by the covers

// The display less the covers GL drew over text index (ImGui's y down): the
// clip rectangles it is drawn in. Each cover splits a part into at most four.
int uncoveredParts(int index, ImVec4 parts[MAX_PARTS])
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    int count = 1;
    parts[0] = ImVec4(0, 0, display.x, display.y);
    for (int c = 0; c < gSceneCoverCount; c++) {
        const SceneCover &cover = gSceneCovers[c];
        if (index >= cover.before)
            continue;
        const ImVec4 hole(cover.x0, display.y - cover.y1, cover.x1, display.y - cover.y0);
        ImVec4 left[MAX_PARTS];
        int kept = 0;
        for (int p = 0; p < count && kept + 4 <= MAX_PARTS; p++) {
            const ImVec4 r = parts[p];
            if (hole.x >= r.z || hole.z <= r.x || hole.y >= r.w || hole.w <= r.y) {
                left[kept++] = r;
                continue;
            }
            const float top = ImMax(r.y, hole.y), bottom = ImMin(r.w, hole.w);
            if (r.y < hole.y)
                left[kept++] = ImVec4(r.x, r.y, r.z, hole.y);
            if (hole.w < r.w)
                left[kept++] = ImVec4(r.x, hole.w, r.z, r.w);
            if (r.x < hole.x)
                left[kept++] = ImVec4(r.x, top, hole.x, bottom);
            if (hole.z < r.z)
                left[kept++] = ImVec4(hole.z, top, r.z, bottom);
        }
        count = kept;
        std::copy(left, left + kept, parts);
    }
    return count;
}

// The frame's scene texts under every overlay window, each at its GL place:
// the baseline where GLUT would have started it, hidden where GL drew over it.
void drawSceneTexts()
{
    ImDrawList *list = ImGui::GetBackgroundDrawList();
    const float height = ImGui::GetIO().DisplaySize.y;
    ImVec4 parts[MAX_PARTS];
    for (int i = 0; i < gSceneTextCount; i++) {
        const SceneText &t = gSceneTexts[i];
        ImFont *font = sceneFont(t.size);
        const ImVec2 at(t.x, height - t.y - font->Ascent * t.size / font->FontSize);
        const ImU32 colour =
            ImGui::ColorConvertFloat4ToU32(ImVec4(t.colour[0], t.colour[1], t.colour[2], t.colour[3]));
        const int count = uncoveredParts(i, parts);
        for (int p = 0; p < count; p++) {
            list->PushClipRect(ImVec2(parts[p].x, parts[p].y), ImVec2(parts[p].z, parts[p].w));
            list->AddText(font, t.size, at, colour, t.text);
            list->PopClipRect();
        }
    }
    gSceneTextCount = 0;
    gSceneCoverCount = 0;
}
}

//-----------------------------------------------------------------------------
// [SECTION] The overlay
//-----------------------------------------------------------------------------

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
    updateNotices();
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
    drawRecordingMark(origin.x, origin.y, sceneWidth);
    const float pauseHint = drawTableOverlay(origin.x, origin.y, sceneWidth, platform::clock());
    drawNotices(origin.x, origin.y + pauseHint, sceneWidth, static_cast<float>(viewport[3]));
    ImFontAtlas *fonts = ImGui::GetIO().Fonts;
    drawHelpOverlay(origin.x, origin.y, sceneWidth, static_cast<float>(viewport[3]));
    drawCaptions(origin.x, origin.y, sceneWidth, static_cast<float>(viewport[3]),
                 fonts->Fonts.Size > 1 ? fonts->Fonts[1] : nullptr);
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    renderGuiFrame();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    ImGui::SetCurrentContext(previous);
}
