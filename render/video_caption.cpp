#include "render/video_caption.h"

#include "ar/video_watch.h"
#include "platform/app_clock.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstring>

const char *videoCaptionText(long now)
{
    static char text[128];
    if (!gVideoWatch.lost)
        return "";
    std::snprintf(text, sizeof text, "Camera lost: no frame for %ld s. Trying to open it again every second...",
                  (now - gVideoWatch.lastFrame) / 1000);
    return text;
}

void drawVideoCaption()
{
    const char *text = videoCaptionText(platform::clock());
    if (!*text)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0, 0, 0, 0.7);
    glBegin(GL_QUADS);
    glVertex2d(-1, -0.08);
    glVertex2d(1, -0.08);
    glVertex2d(1, 0.08);
    glVertex2d(-1, 0.08);
    glEnd();
    glDisable(GL_BLEND);

    // Centred: the text's width in pixels over the viewport's.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = glutBitmapLength(GLUT_BITMAP_HELVETICA_18, reinterpret_cast<const unsigned char *>(text));
    const double x = viewport[2] > 0 ? -static_cast<double>(width) / viewport[2] : -0.9;
    glColor3d(1, 1, 1);
    glRasterPos2d(x > -1.0 ? x : -1.0, -0.025);
    glutBitmapString(GLUT_BITMAP_HELVETICA_18, reinterpret_cast<const unsigned char *>(text));
    glEnable(GL_DEPTH_TEST);
}
