/*
 * Scene texts take one of two ways, chosen anew at each call: GLUT bitmaps drawn at once, or
 * entries queued in window pixels for the overlay. A cover stores how many texts were queued
 * before it, so the overlay can hide just those. The queues are only appended to here; whoever
 * draws them must reset both counts, or later texts are dropped once the table is full.
 */
#include "render/scene_text.h"

#include "platform/translate.h"
#include "render/bitmap_text.h"

#include <GL/freeglut.h>
#include <cmath>
#include <cstdio>

SceneText gSceneTexts[SCENE_TEXT_MAX];
int gSceneTextCount = 0;
SceneCover gSceneCovers[SCENE_COVER_MAX];
int gSceneCoverCount = 0;
float (*gSceneTextWidth)(const char *text, float size) = nullptr;

namespace {

// The em of GLUT's bitmap fonts in pixels, as the overlay's font is sized.
float pixelSize(void *font)
{
    if (font == GLUT_BITMAP_HELVETICA_10)
        return 10.0f;
    if (font == GLUT_BITMAP_HELVETICA_18)
        return 18.0f;
    if (font == GLUT_BITMAP_TIMES_ROMAN_24)
        return 24.0f;
    return 12.0f;
}

}  // namespace

bool sceneTextsTranslated()
{
    return gSceneTextWidth && translating();
}

const char *sceneWord(const char *text)
{
    return translateIf(sceneTextsTranslated(), text);
}

void drawSceneText(void *font, const char *text)
{
    if (!sceneTextsTranslated()) {
        drawBitmapText(font, text);
        return;
    }
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid || gSceneTextCount >= SCENE_TEXT_MAX)
        return;
    SceneText &t = gSceneTexts[gSceneTextCount++];
    float position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    // glRasterPos latches the raster colour, so a glColor call made after it has no effect on this
    // text.
    glGetFloatv(GL_CURRENT_RASTER_COLOR, t.colour);
    t.x = position[0];
    t.y = position[1];
    t.size = pixelSize(font);
    std::snprintf(t.text, sizeof t.text, "%s", text);
}

int sceneTextWidth(void *font, const char *text)
{
    if (!sceneTextsTranslated())
        return bitmapTextWidth(font, text);
    return static_cast<int>(std::ceil(gSceneTextWidth(text, pixelSize(font))));
}

void coverSceneTexts(double x0, double y0, double x1, double y1)
{
    if (!sceneTextsTranslated() || gSceneTextCount == 0 || gSceneCoverCount >= SCENE_COVER_MAX)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto windowX = [&](double x) { return static_cast<float>(viewport[0] + (x + 1) / 2 * viewport[2]); };
    auto windowY = [&](double y) { return static_cast<float>(viewport[1] + (y + 1) / 2 * viewport[3]); };
    // With a viewport 800 wide at x 100, the normalised 0.5 maps to 100 + 1.5 / 2 * 800 = 700.
    gSceneCovers[gSceneCoverCount++] = {windowX(x0), windowY(y0), windowX(x1), windowY(y1), gSceneTextCount};
}
