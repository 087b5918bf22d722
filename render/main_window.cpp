/*
 * Holds the main window's id and reselects that window on request.
 */
#include "render/main_window.h"

#include <GL/freeglut.h>

int gMainWindow = 0;

void makeMainWindowCurrent()
{
    if (gMainWindow > 0)
        glutSetWindow(gMainWindow);
}
