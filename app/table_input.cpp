/*
 * Turns GLUT's button, motion and key events into edits of the table's parts. A press picks the
 * part under the pointer and takes it, motion drags it, and the release of the same button drops
 * it. The held part is not stored here but asked for through vtableHeld() on each event.
 */
#include "app/table_input.h"

#include <GL/freeglut.h>

#include "panel/table_overlay.h"
#include "platform/app_clock.h"
#include "render/picture_pixels.h"
#include "vtable/edit_history.h"
#include "vtable/table_edit.h"

namespace {

// GLUT's wheel, reported as buttons when no wheel callback is set.
const int WHEEL_UP = 3;
const int WHEEL_DOWN = 4;
const double NOTCH_DEGREES = 5.0;
const double FINE_NOTCH_DEGREES = 1.0;  // with Shift
// With Ctrl held, GLUT delivers a letter as its place in the alphabet: Y is 25, Z is 26.
const unsigned char CTRL_Y = 25;
const unsigned char CTRL_Z = 26;
const unsigned char DELETE_KEY = 127;

}  // namespace

bool tableMouse(int button, int state, int x, int y, int modifiers)
{
    if (!vtableActive())
        return false;
    double u = 0.0, v = 0.0;
    const bool inPicture = windowToPicture(x, y, &u, &v);
    const HeldPart &held = vtableHeld();
    if (state == GLUT_UP) {
        const int how = button == GLUT_LEFT_BUTTON ? HOLD_MOVE : (button == GLUT_RIGHT_BUTTON ? HOLD_TURN : HOLD_NONE);
        // Only the button that took the part can put it down: releasing the right one during a
        // left-button move changes nothing.
        if (held.part >= 0 && held.how == how) {
            // One last drag to the release point, so the part lands there. A turn goes on outside
            // the picture, a move does not.
            if (inPicture || how == HOLD_TURN)
                vtableDrag(u, v);
            else
                vtableDragOutside();
            vtableDrop();
        }
        return false;
    }
    if (!inPicture)
        return false;
    const int part = vtablePick(u, v);
    if (part < 0)
        return false;
    if (button == GLUT_LEFT_BUTTON)
        return vtableTake(part, HOLD_MOVE, u, v);
    if (button == GLUT_RIGHT_BUTTON)
        vtableTake(part, HOLD_TURN, u, v);
    else if ((button == WHEEL_UP || button == WHEEL_DOWN) && held.part < 0) {
        const double notch = (modifiers & GLUT_ACTIVE_SHIFT) ? FINE_NOTCH_DEGREES : NOTCH_DEGREES;
        // Only a turn that vtableTurn reports as done is noted.
        if (vtableTurn(part, button == WHEEL_UP ? notch : -notch))
            noteTableTurn(part, platform::clock());
    }
    return false;
}

void tableMotion(int x, int y)
{
    double u = 0.0, v = 0.0;  // a part is only held after a press in the picture: its size is known
    if (!vtableActive() || vtableHeld().part < 0)
        return;
    if (windowToPicture(x, y, &u, &v) || vtableHeld().how == HOLD_TURN)
        vtableDrag(u, v);
    else
        vtableDragOutside();
}

bool tableKey(unsigned char key, int modifiers)
{
    if (!vtableActive())
        return false;
    if (key == DELETE_KEY)
        return vtableRemoveHeld();
    // Tested before plain Ctrl+Z, which has the same key code and would undo instead.
    if (key == CTRL_Z && (modifiers & GLUT_ACTIVE_SHIFT)) {
        historyRedo();
        return true;
    }
    if (key == CTRL_Z) {
        historyUndo();
        return true;
    }
    if (key == CTRL_Y) {
        historyRedo();
        return true;
    }
    return false;
}
