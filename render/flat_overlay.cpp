/*
 * Brackets a 2-D drawing between a begin and an end call, which must pair to keep the matrix
 * stacks balanced.
 */
#include "render/flat_overlay.h"

#include <GL/gl.h>

void beginFlatOverlay(double left, double right, double bottom, double top)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void endFlatOverlay()
{
    glDisable(GL_BLEND);
    // Pops whichever stack is current, so the drawing must leave GL_MODELVIEW selected.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
