/*
 * The lost flag and last-frame time of gVideoWatch become one line of text, drawn centred on a
 * band between 46 and 54 % of the viewport's height.
 */
#include "render/video_caption.h"

#include "video/video_watch.h"
#include "platform/app_clock.h"
#include "platform/translate.h"
#include "render/flat_overlay.h"
#include "render/scene_text.h"

#include <GL/freeglut.h>
#include <cstdio>

const char *videoCaptionText(long now)
{
    // The returned text lives in this static buffer, so the next call overwrites it.
    static char text[SCENE_TEXT_SIZE];
    if (!gVideoWatch.lost)
        return "";
    std::snprintf(text, sizeof text,
                  sceneWord(N_("Camera lost: no frame for %ld s. Trying to open it again every second...")),
                  (now - gVideoWatch.lastFrame) / 1000);
    return text;
}

void drawVideoCaption()
{
    const char *text = videoCaptionText(platform::clock());
    if (!*text)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // In the viewport's pixels, so the text is centred by its width.
    const double w = viewport[2], h = viewport[3];
    beginFlatOverlay(0, w, 0, h);
    glColor4d(0, 0, 0, 0.7);
    glBegin(GL_QUADS);
    glVertex2d(0, h * 0.46);
    glVertex2d(w, h * 0.46);
    glVertex2d(w, h * 0.54);
    glVertex2d(0, h * 0.54);
    glEnd();
    const int width = sceneTextWidth(GLUT_BITMAP_HELVETICA_18, text);
    glColor3d(1, 1, 1);
    // A negative x would be clipped and make the raster position invalid, losing the whole text; a
    // text wider than the viewport starts at 0 instead.
    glRasterPos2d(width < w ? (w - width) / 2 : 0, h * 0.5 - 6);
    drawSceneText(GLUT_BITMAP_HELVETICA_18, text);
    endFlatOverlay();
    glEnable(GL_DEPTH_TEST);
}
