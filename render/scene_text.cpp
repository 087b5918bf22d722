#include "render/scene_text.h"

#include "platform/translate.h"
#include "render/bitmap_text.h"

#include <GL/freeglut.h>
#include <cmath>
#include <cstdio>

SceneText gSceneTexts[SCENE_TEXT_MAX];
int gSceneTextCount = 0;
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
