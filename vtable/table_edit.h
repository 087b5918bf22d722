#pragma once
// The virtual table as a place to build on: the trainee takes a part (a
// printed marker of the virtual camera's scene) with the mouse, moves and
// turns it, takes it off the table and puts it back from the tray. Only the
// virtual camera's placements change (vcamPlaceMarker): the picture is still
// filmed and tracked, so every check runs on what the tracker finds.
//
// A part is a marker of the scene open now (its index in Scene::marker).
// Pixels are the camera picture's observed pixels (as the virtual camera
// renders them, before any flip); places are in the table frame (mm, degrees).
// No GL, no window: app/ turns window pixels into picture pixels.

// The panel's "Build with the mouse": on at start; it only acts on the
// virtual camera (vtableActive).
extern bool gBuildWithMouse;
// Snapping: places on a 10 mm grid and angles in 15 degree steps of the
// laser's frame. Off at start.
extern bool gSnapToGrid;

// True while the switch is on and the video source is the virtual camera.
bool vtableActive();

// Marker-table index (element) of a part, by its pattern file; -1 for a
// marker of no component.
int vtablePartElement(int part);

// Where a part lies now: 1 on the table with its place, 0 off it, -1 for none.
int vtablePartPlace(int part, double *x, double *y, double *angle);

// The part under a picture pixel: its print (with the paper's margin), or the
// drawn model standing on it; the nearest when several. -1 for none.
int vtablePick(double u, double v);

enum HoldKind { HOLD_NONE = 0, HOLD_MOVE, HOLD_TURN };

struct HeldPart {
    int part;          // -1 when nothing is held
    int how;           // HoldKind
    bool offTable;     // the cursor is beyond the table: a release puts it in the tray
    double x, y, angle;
};

// Takes part at pixel (u, v): HOLD_MOVE keeps the point under the cursor
// under it, HOLD_TURN turns it about its centre by the cursor's way across
// the picture (rightwards clockwise, half a degree a pixel).
// False when the part is not on the table or something is held already.
bool vtableTake(int part, int how, double u, double v);
// The held part follows the cursor at (u, v) (a pixel beyond the picture
// too, for a turn).
void vtableDrag(double u, double v);
// The cursor left the picture: a part being moved goes off the table.
void vtableDragOutside();
// Puts the held part down where it is (in the tray when off the table): one
// step of the history.
void vtableDrop();
// The held part to the tray at once (key Delete): one step. False when none.
bool vtableRemoveHeld();
const HeldPart &vtableHeld();

// Turns a part on the table by degrees (counter-clockwise seen from above):
// one step. With snapping the result lies on a 15 degree step of the laser's
// frame. False for a part off the table.
bool vtableTurn(int part, double degrees);

// Parts off the table, in scene order: the tray. Returns the count.
int vtableTrayParts(int *parts, int capacity);
// Puts a part of the tray on a free spot in view (nearest the middle of the
// picture, clear of every part): one step. False when it is on the table
// already or no spot is free.
bool vtableAddPart(int part);

// A table-frame place in the laser marker's frame (the frame of the layout
// file and the ghosts). False while the laser is off the table.
bool vtableInLaserFrame(double x, double y, double angle, double out[3]);

// Once per frame: the bench filmed now becomes a step of the history when it
// changed (a bench chosen in the list) or nothing was recorded yet.
void vtableUpdate();

// Tests: switch on, snapping off, nothing held, the history emptied.
void resetTableEdit();
