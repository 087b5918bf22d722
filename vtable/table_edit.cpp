// Parts by hand on the virtual table.
//
// [SECTION] State and constants
// [SECTION] Parts and places
// [SECTION] Picking
// [SECTION] Holding, moving, turning
// [SECTION] The tray
// [SECTION] Frame and reset

#include "vtable/table_edit.h"

#include <cmath>
#include <cstring>
#include <string>

#include "video/video.h"
#include "vcam/virtual_camera.h"
#include "markers/marker_table.h"
#include "platform/paths.h"
#include "vtable/edit_history.h"

//-----------------------------------------------------------------------------
// [SECTION] State and constants
//-----------------------------------------------------------------------------

bool gBuildWithMouse = true;
bool gSnapToGrid = false;

namespace {

HeldPart gHeld = {-1, HOLD_NONE, false, 0.0, 0.0, 0.0};
double gGrabDx = 0.0, gGrabDy = 0.0;      // part centre minus the table point taken
double gTurnFrom = 0.0;                   // picture column of the cursor when taken
double gAngleFrom = 0.0;                  // the part's angle when taken

// The print is picked with its paper margin and a little slack for the hand:
// 1.4 times the black square's side.
const double PICK_SIDE = 1.4;
// The drawn models stand up to about 50 mm above their prints (the laser's
// body, the mascot); a press within 10 px of that column takes the part too.
const double MODEL_HEIGHT = 50.0;
const double MODEL_PICK_PX = 10.0;
// "Snap to grid" in the laser's frame: places on 10 mm, angles on 15 degrees,
// the round steps a bench is laid out and read in.
const double SNAP_MM = 10.0;
const double SNAP_DEGREES = 15.0;
// Free spots for a part from the tray: a 20 mm grid, 70 mm clear of every
// other part's centre (two prints side by side with room for the fingers),
// 40 px inside the picture so the model drawn on it is seen whole.
const double SPOT_STEP = 20.0;
const double SPOT_CLEARANCE = 70.0;
const double SPOT_INSET_PX = 40.0;
// A right drag turns by the cursor's way across the picture: half a degree
// a pixel is a half turn in 360 px (about the picture's width) and a pixel
// far finer than the ghosts' 3 degrees. Rightwards turns clockwise.
const double TURN_DEGREES_PER_PX = 0.5;

// Into (-180, 180].
double wrapAngle(double a)
{
    a = std::fmod(a, 360.0);
    if (a > 180.0)
        a -= 360.0;
    if (a <= -180.0)
        a += 360.0;
    return a;
}

//-----------------------------------------------------------------------------
// [SECTION] Parts and places
//-----------------------------------------------------------------------------

long nowFrame()
{
    const long frame = arVideoSceneFrame();
    return frame < 0 ? 0 : frame;
}

int partCount()
{
    const Scene *scene = vcamScene();
    return scene ? scene->markerNum : 0;
}

bool onTableArea(double x, double y)
{
    const double *a = vcamScene()->tableArea;
    return x >= a[0] && x <= a[2] && y >= a[1] && y <= a[3];
}

// The table point under a pixel, when it lies on the table top.
bool tablePoint(double u, double v, double *x, double *y)
{
    return vcamObservedToTable(u, v, x, y) == 1 && onTableArea(*x, *y);
}

bool laserPlace(double *x, double *y, double *angle)
{
    for (int i = 0; i < partCount(); i++)
        if (vtablePartElement(i) == MK_LASER)
            return vtablePartPlace(i, x, y, angle) == 1;
    return false;
}

// A laser-frame place back in the table frame.
bool fromLaserFrame(const double in[3], double *x, double *y, double *angle)
{
    double lx, ly, la;
    if (!laserPlace(&lx, &ly, &la))
        return false;
    const double c = std::cos(la * M_PI / 180.0), s = std::sin(la * M_PI / 180.0);
    *x = lx + c * in[0] - s * in[1];
    *y = ly + s * in[0] + c * in[1];
    *angle = wrapAngle(in[2] + la);
    return true;
}

// The place on the laser frame's grid (the laser itself snaps in the table frame).
void snapPlace(int part, double *x, double *y, double *angle)
{
    double rel[3] = {*x, *y, *angle};
    const bool laserFrame = vtablePartElement(part) != MK_LASER && vtableInLaserFrame(*x, *y, *angle, rel);
    rel[0] = SNAP_MM * std::round(rel[0] / SNAP_MM);
    rel[1] = SNAP_MM * std::round(rel[1] / SNAP_MM);
    rel[2] = SNAP_DEGREES * std::round(rel[2] / SNAP_DEGREES);
    if (laserFrame && fromLaserFrame(rel, x, y, angle))
        return;
    *x = rel[0];
    *y = rel[1];
    *angle = wrapAngle(rel[2]);
}

void putPart(int part, bool onTable, double x, double y, double angle)
{
    if (gSnapToGrid && onTable)
        snapPlace(part, &x, &y, &angle);
    vcamPlaceMarker(part, onTable ? 1 : 0, x, y, wrapAngle(angle));
}

}  // namespace

bool vtableActive()
{
    return gBuildWithMouse && arVideoIsSynthetic() && vcamScene();
}

int vtablePartElement(int part)
{
    const Scene *scene = vcamScene();
    if (!scene || part < 0 || part >= scene->markerNum)
        return -1;
    const std::string pattern = mapPath(scene->marker[part].pattName);
    for (int i = 0; i < MARKER_COUNT; i++)
        if (mapPath(gMarkerObjects[i].m_pattName) == pattern)
            return i;
    return -1;
}

int vtablePartPlace(int part, double *x, double *y, double *angle)
{
    return vcamMarkerPlace(part, nowFrame(), x, y, angle);
}

bool vtableInLaserFrame(double x, double y, double angle, double out[3])
{
    double lx, ly, la;
    if (!laserPlace(&lx, &ly, &la))
        return false;
    const double c = std::cos(la * M_PI / 180.0), s = std::sin(la * M_PI / 180.0);
    const double dx = x - lx, dy = y - ly;
    out[0] = c * dx + s * dy;
    out[1] = -s * dx + c * dy;
    out[2] = wrapAngle(angle - la);
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Picking
//-----------------------------------------------------------------------------

namespace {

// Pixel distance from (u, v) to the segment a-b.
double segmentDistance(double u, double v, const double a[2], const double b[2])
{
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double length2 = ex * ex + ey * ey;
    double t = length2 > 0.0 ? ((u - a[0]) * ex + (v - a[1]) * ey) / length2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return std::hypot(u - a[0] - t * ex, v - a[1] - t * ey);
}

bool onModel(double u, double v, double x, double y)
{
    const double foot[3] = {x, y, 0.0}, top[3] = {x, y, MODEL_HEIGHT};
    double a[2], b[2];
    if (vcamTableToImage(foot, &a[0], &a[1]) != 1 || vcamTableToImage(top, &b[0], &b[1]) != 1)
        return false;
    return segmentDistance(u, v, a, b) <= MODEL_PICK_PX;
}

}  // namespace

int vtablePick(double u, double v)
{
    if (!vcamScene())
        return -1;
    double tx = 0.0, ty = 0.0;
    const bool seesTable = vcamObservedToTable(u, v, &tx, &ty) == 1;
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < partCount(); i++) {
        double x, y, angle;
        if (vtablePartPlace(i, &x, &y, &angle) != 1)
            continue;
        bool hit = false;
        double distance = 1e9;
        if (seesTable) {
            // The press in the print's own axes.
            const double c = std::cos(angle * M_PI / 180.0), s = std::sin(angle * M_PI / 180.0);
            const double px = c * (tx - x) + s * (ty - y), py = -s * (tx - x) + c * (ty - y);
            const double half = vcamScene()->marker[i].width * PICK_SIDE / 2.0;
            distance = std::hypot(tx - x, ty - y);
            hit = std::fabs(px) <= half && std::fabs(py) <= half;
        }
        if (!hit && onModel(u, v, x, y)) {
            hit = true;
            distance = seesTable ? std::hypot(tx - x, ty - y) : 0.0;
        }
        if (hit && (best < 0 || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

//-----------------------------------------------------------------------------
// [SECTION] Holding, moving, turning
//-----------------------------------------------------------------------------

bool vtableTake(int part, int how, double u, double v)
{
    double x, y, angle, tx, ty;
    if (gHeld.part >= 0 || (how != HOLD_MOVE && how != HOLD_TURN) || vtablePartPlace(part, &x, &y, &angle) != 1)
        return false;
    if (vcamObservedToTable(u, v, &tx, &ty) != 1) {
        tx = x;
        ty = y;
    }
    gHeld = {part, how, false, x, y, angle};
    gGrabDx = x - tx;
    gGrabDy = y - ty;
    gTurnFrom = u;
    gAngleFrom = angle;
    return true;
}

void vtableDrag(double u, double v)
{
    if (gHeld.part < 0)
        return;
    double tx, ty;
    if (gHeld.how == HOLD_MOVE) {
        gHeld.offTable = !tablePoint(u, v, &tx, &ty) || !onTableArea(tx + gGrabDx, ty + gGrabDy);
        if (!gHeld.offTable) {
            gHeld.x = tx + gGrabDx;
            gHeld.y = ty + gGrabDy;
        }
    } else {
        gHeld.angle = wrapAngle(gAngleFrom - (u - gTurnFrom) * TURN_DEGREES_PER_PX);
    }
    putPart(gHeld.part, !gHeld.offTable, gHeld.x, gHeld.y, gHeld.angle);
    // What the label shows is where the part went, snapped or not.
    vcamMarkerPlace(gHeld.part, nowFrame(), &gHeld.x, &gHeld.y, &gHeld.angle);
}

void vtableDragOutside()
{
    if (gHeld.part < 0 || gHeld.how != HOLD_MOVE)
        return;
    gHeld.offTable = true;
    vcamPlaceMarker(gHeld.part, 0, gHeld.x, gHeld.y, gHeld.angle);
}

void vtableDrop()
{
    if (gHeld.part < 0)
        return;
    if (gHeld.offTable)
        vcamPlaceMarker(gHeld.part, 0, gHeld.x, gHeld.y, gHeld.angle);
    gHeld = {-1, HOLD_NONE, false, 0.0, 0.0, 0.0};
    historyRecord();
}

bool vtableRemoveHeld()
{
    if (gHeld.part < 0)
        return false;
    gHeld.offTable = true;
    vtableDrop();
    return true;
}

const HeldPart &vtableHeld()
{
    return gHeld;
}

bool vtableTurn(int part, double by)
{
    double x, y, angle;
    if (vtablePartPlace(part, &x, &y, &angle) != 1)
        return false;
    double turned = angle + by;
    double rel[3];
    // A notch with snapping goes to the next 15 degree step in its direction.
    if (gSnapToGrid && vtableInLaserFrame(x, y, angle, rel)) {
        const double step = SNAP_DEGREES * (by > 0 ? std::floor(rel[2] / SNAP_DEGREES + 1e-6) + 1
                                                   : std::ceil(rel[2] / SNAP_DEGREES - 1e-6) - 1);
        turned = angle + (step - rel[2]);
    }
    vcamPlaceMarker(part, 1, x, y, wrapAngle(turned));
    historyRecord();
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] The tray
//-----------------------------------------------------------------------------

int vtableTrayParts(int *parts, int capacity)
{
    int count = 0;
    for (int i = 0; i < partCount() && count < capacity; i++) {
        double x, y, angle;
        if (i != gHeld.part && vtablePartPlace(i, &x, &y, &angle) == 0)
            parts[count++] = i;
    }
    return count;
}

namespace {

bool spotIsFree(int part, double x, double y)
{
    for (int i = 0; i < partCount(); i++) {
        double px, py, angle;
        if (i != part && vtablePartPlace(i, &px, &py, &angle) == 1 && std::hypot(px - x, py - y) < SPOT_CLEARANCE)
            return false;
    }
    return true;
}

bool inView(double x, double y)
{
    const double point[3] = {x, y, 0.0};
    double u, v;
    const Scene *scene = vcamScene();
    return vcamTableToImage(point, &u, &v) == 1 && u >= SPOT_INSET_PX && v >= SPOT_INSET_PX &&
           u <= scene->xsize - SPOT_INSET_PX && v <= scene->ysize - SPOT_INSET_PX;
}

}  // namespace

bool vtableAddPart(int part)
{
    double x, y, angle;
    if (gHeld.part == part || vtablePartPlace(part, &x, &y, &angle) != 0)
        return false;
    const Scene *scene = vcamScene();
    const double *area = scene->tableArea;
    bool found = false;
    double bestX = 0.0, bestY = 0.0, bestDistance = 0.0;
    for (double gy = area[1] + SPOT_STEP; gy < area[3]; gy += SPOT_STEP)
        for (double gx = area[0] + SPOT_STEP; gx < area[2]; gx += SPOT_STEP) {
            const double distance = std::hypot(gx - scene->target[0], gy - scene->target[1]);
            if ((found && distance >= bestDistance) || !inView(gx, gy) || !spotIsFree(part, gx, gy))
                continue;
            found = true;
            bestX = gx;
            bestY = gy;
            bestDistance = distance;
        }
    if (!found)
        return false;
    double laser[3] = {0.0, 0.0, 0.0};
    laserPlace(&laser[0], &laser[1], &laser[2]);
    putPart(part, true, bestX, bestY, laser[2]);  // parallel to the laser, as printed
    historyRecord();
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Frame and reset
//-----------------------------------------------------------------------------

void vtableUpdate()
{
    if (!vtableActive() || gHeld.part >= 0)
        return;
    if (historySize() == 0 || std::strcmp(historyScene(), arVideoScenePath()) != 0)
        historyRecord();
}

void resetTableEdit()
{
    gBuildWithMouse = true;
    gSnapToGrid = false;
    gHeld = {-1, HOLD_NONE, false, 0.0, 0.0, 0.0};
    gGrabDx = gGrabDy = gTurnFrom = gAngleFrom = 0.0;
    resetEditHistory();
}
