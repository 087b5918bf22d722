/*
 * Holds the display switches; the reset repeats their initial values, so change both together.
 */
#include "render/display_flags.h"

unsigned char m_drawAnnotationFlg = 1;
unsigned char flgDrawString = 1;
unsigned char gShowMascotView = 0;

void resetDisplayFlags()
{
    m_drawAnnotationFlg = 1;
    flgDrawString = 1;
    gShowMascotView = 0;
}
