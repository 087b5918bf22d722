// The beam tracer.
//
// [SECTION] Start-up and per-frame reset
// [SECTION] Stepping and vertices
// [SECTION] Element handlers
// [SECTION] Dispatch table, hit test and trace

#include "optics/beam_trace.h"

#include <algorithm>
#include <cmath>

#include "optics/angles.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"

// Lengths in mm, angles in degrees.
static const double START_OFFSET = 10.0;             // past the laser's half size: the first step is clear of its box
static const double STEP_LOSS = 0.999;               // intensity kept per 1-mm step: about 37 % after a metre
static const double HIT_MARGIN_ALONG = 2.0;          // a hit box grows by this along the beam, by the width across
static const double LENS_TOLERANCE = 15.0;           // off a lens's axis; a lens met further off is transparent
static const double OBJECTIVE_APERTURE = 5.0;        // the objective's opening: clips a wider beam before it spreads
static const double COLLIMATOR_APERTURE = 25.0;      // the collimating lens's opening: a wider beam loses light
static const double PLATE2_PATH_CORRECTION = 100.0;  // off the object path at plate 2, as always counted
static const int STOPPED = 24;                       // traceStep code of a beam the slab stopped

//-----------------------------------------------------------------------------
// [SECTION] Start-up and per-frame reset
//-----------------------------------------------------------------------------

static int wavelengthOfLaserColor()
{
    switch (laserColor) {
    case 1:
        return 540;
    case 2:
        return 460;
    default:
        return 630;
    }
}

// At the laser: polarisation (1, 0, 0) turned by +45 degrees.
static void startPolarisation(double polarisation[3])
{
    polarisation[0] = 1;
    polarisation[1] = 0;
    polarisation[2] = 0;
    turnVector(polarisation, 45);
}

void initOpticalTables()
{
    for (OpticalElement &e : elementTable)
        e = OpticalElement{};
    // The vertex tables start at zero; the beam reset below gives every
    // other field its start value.
    for (BeamPath &path : beamPaths)
        path = BeamPath{};
    resetHalfSizes();
    clearHologramSetup();
    wavePlateAngle[0] = 0;
    wavePlateAngle[1] = 0;
    polarizerAngle = 0;
    resetBeams();  // also clears opticalPower
}

// The simulation's tables are ready before main, as the rest of the start-up expects.
struct OpticalTablesStartUp {
    OpticalTablesStartUp() { initOpticalTables(); }
};
static OpticalTablesStartUp opticalTablesStartUp;

void resetBeams()
{
    resetHologramSetup();
    const double startY = 0.5 * elementTable[MK_LASER].halfSizeY + START_OFFSET;
    for (int b = 0; b < BEAM_COUNT; b++) {
        BeamPath &path = beamPaths[b];
        BeamState &s = path.state;
        path.vertexCount = 0;
        s.position[0] = s.position[1] = s.position[2] = 0;
        s.element = MK_LASER;
        s.width = 4.0;
        s.intensity = 1.0;
        s.stepCount = 0;
        startPolarisation(s.polarisation);
        path.clipped = 0;
        path.spread = 0;
        for (int k = 0; k < BEAM_VERTEX_MAX; k++) {
            path.elementAt[k] = 0;
            path.segmentLength[k] = 0;
            path.clippedAt[k] = 0;
        }
        s.direction[0] = 0;
        s.direction[1] = 1;
        s.direction[2] = 0;
        s.wavelength = wavelengthOfLaserColor();

        s.position[1] = startY;
        for (int i = 0; i < 3; i++)
            path.positionAt[0][i] = s.position[i];
        commitVertex(b, MK_LASER);
    }
    opticalPower = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Stepping and vertices
//-----------------------------------------------------------------------------

bool advanceBeam(int b)
{
    BeamPath &path = beamPaths[b];
    BeamState &s = path.state;
    if (s.stepCount >= BEAM_STEP_MAX)
        return false;
    s.stepCount += 1;
    s.intensity *= STEP_LOSS;
    for (int i = 0; i < 3; i++)
        s.position[i] += s.direction[i];
    if (path.vertexCount < BEAM_VERTEX_MAX)
        for (int i = 0; i < 3; i++)
            path.positionAt[path.vertexCount][i] = s.position[i];
    if (path.spread != 0) {
        s.width += path.spread;
        const double w = s.width;
        const double kept = w / (w + path.spread);
        s.intensity *= kept * kept;
    }
    return true;
}

void commitVertex(int b, ElementType type)
{
    BeamPath &path = beamPaths[b];
    BeamState &s = path.state;
    const int n = path.vertexCount;
    s.element = type;
    for (int i = 0; i < 3; i++) {
        path.positionAt[n][i] = s.position[i];
        path.directionAt[n][i] = s.direction[i];
    }
    path.spreadAt[n] = path.spread;
    path.segmentLength[n] = n >= 1 ? planarDistance(path.positionAt[n - 1], path.positionAt[n]) : 0;
    path.elementAt[n] = type;
    path.stateAt[n] = s;
    path.clippedAt[n] = path.clipped;
    path.clipped = 0;
    path.vertexCount = n + 1;
}

void clipBeamToAperture(int b, double aperture)
{
    BeamPath &path = beamPaths[b];
    BeamState &s = path.state;
    if (aperture < s.width) {
        const double ratio = aperture / s.width;
        s.intensity = ratio * ratio;
        s.width = aperture;
        path.clipped = 1;
    }
}

double pathLengthToHead(int b)
{
    const BeamPath &path = beamPaths[b];
    const int n = path.vertexCount;
    double length = 0;
    for (int k = 1; k <= n - 1; k++)
        length += path.segmentLength[k];
    return length + planarDistance(path.positionAt[n - 1], path.state.position);
}

//-----------------------------------------------------------------------------
// [SECTION] Element handlers
//-----------------------------------------------------------------------------
// Each takes the beam and the element type met and returns the step's code.

static int passThrough(int, ElementType type)
{
    return type;
}

// Reflection about the line through the element at its facing angle a; the
// new direction angle is 2a - theta.
static void reflectOnMirror(int b, ElementType type, double incoming[3])
{
    BeamState &s = beamPaths[b].state;
    const double a = elementTable[type].angle;
    for (int i = 0; i < 3; i++)
        incoming[i] = s.direction[i];
    const double theta = directionAngle(s.direction[0], s.direction[1]);
    turnVector(s.direction, 2 * (a - theta) - 360);
}

// Only light meeting the mirror within 10 degrees of head-on keeps more than
// the mirror's aperture.
static void clipAtMirror(int b, ElementType type, const double incoming[3])
{
    const double r = relativeAngle(elementTable[type].angle, incoming);
    if (std::fabs(r) < 170)
        clipBeamToAperture(b, mirrorAperture);
}

static int mirror(int b, ElementType type)
{
    double incoming[3];
    reflectOnMirror(b, type, incoming);
    beamPaths[b].state.intensity *= ELEMENT_LOSS;
    clipAtMirror(b, type, incoming);
    return type;
}

static int polarisationMirror(int b, ElementType type)
{
    double incoming[3];
    reflectOnMirror(b, type, incoming);
    BeamState &s = beamPaths[b].state;
    turnVector(s.polarisation, 90);
    s.intensity *= ELEMENT_LOSS;
    clipAtMirror(b, type, incoming);
    return 1;
}

// Beam 0 leaves as the transmitted branch, beam 1 as the reflected one; a beam
// already polarised for its branch passes with only the element loss.
static int beamSplitter(int b, ElementType type)
{
    BeamState &s = beamPaths[b].state;
    const double a = elementTable[type].angle;
    const double theta = directionAngle(s.direction[0], s.direction[1]);
    const double reduced = s.intensity * ELEMENT_LOSS;
    const double px = s.polarisation[0];
    const double py = s.polarisation[1];

    s.intensity = reduced;
    const double p = directionAngle(s.polarisation[0], s.polarisation[1]);
    if (b == 0 && p != 0) {
        s.polarisation[0] = 1;
        s.polarisation[1] = 0;
        s.intensity = std::fabs(px) * reduced;
    }
    const double p2 = directionAngle(s.polarisation[0], s.polarisation[1]);
    if (b == 1 && p2 != 90) {
        turnVector(s.direction, 2 * (normaliseAngle(a) - theta + 135));
        s.polarisation[0] = 0;
        s.polarisation[1] = 1;
        s.intensity = std::fabs(py) * reduced;
    }
    return type;
}

// A lens met from behind or at 15 degrees or more is transparent.
static int objectiveLens(int b, ElementType type)
{
    BeamPath &path = beamPaths[b];
    const double a = normaliseAngle(elementTable[type].angle);
    const double theta = directionAngle(path.state.direction[0], path.state.direction[1]);
    if (a - LENS_TOLERANCE < theta && theta < a + LENS_TOLERANCE) {
        path.spread = objectiveNA[type == MK_OBJECT_LENS_1 ? 0 : 1];
        clipBeamToAperture(b, OBJECTIVE_APERTURE);
        path.state.intensity *= ELEMENT_LOSS;
    }
    return type;
}

static int collimatorIndex(ElementType type)
{
    switch (type) {
    case MK_COLLIMATE_LENS_1:
        return 0;
    case MK_COLLIMATE_LENS_2:
        return 1;
    default:
        return 2;  // MK_COLLIMATE_LENS_3
    }
}

// Works from either side. The differences are not wrapped across +-180.
static int collimatingLens(int b, ElementType type)
{
    BeamPath &path = beamPaths[b];
    BeamState &s = path.state;
    const double a = normaliseAngle(elementTable[type].angle);
    const double theta = directionAngle(s.direction[0], s.direction[1]);
    const double d = std::fabs(theta - a);
    if (d < LENS_TOLERANCE || d > 180 - LENS_TOLERANCE) {
        const double f = collimatorFocalLength[collimatorIndex(type)];
        path.spread -= std::atan2(s.width, f);  // a negative spread converges
        clipBeamToAperture(b, COLLIMATOR_APERTURE);
        s.intensity *= ELEMENT_LOSS;
    }
    return type;
}

static int referenceCapture(int b, ElementType type)
{
    HologramSetup &setup = hologramSetup;
    setup.plateReached = true;
    storePlate(type);
    setup.referenceBeam = beamPaths[b].state;
    setup.referencePathLength = pathLengthToHead(b);
    return 1;
}

// Only the first beam to reach the object in a frame is its object beam.
static int objectCapture(int b, ElementType type)
{
    HologramSetup &setup = hologramSetup;
    if (setup.objectReached)
        return MK_OBJECT;
    storeObject(type);
    setup.objectBeam = beamPaths[b].state;
    setup.objectPathLength = pathLengthToHead(b);
    readObjectSidePower(b);
    return 2;
}

// Not guarded: a later beam overwrites an earlier capture, also one made at the object.
static int plate2Capture(int b, ElementType type)
{
    HologramSetup &setup = hologramSetup;
    setup.plate2Reached = true;
    storeObject(type);
    setup.objectBeam = beamPaths[b].state;
    setup.objectPathLength = pathLengthToHead(b) - PLATE2_PATH_CORRECTION;
    return 1;
}

// Light running along the slab's face passes; any other stops the beam.
static int shieldingSlab(int b, ElementType type)
{
    const double r = relativeAngle(elementTable[type].angle, beamPaths[b].state.direction);
    if (80 <= std::fabs(r) && std::fabs(r) <= 100)
        return 3;
    return STOPPED;
}

//-----------------------------------------------------------------------------
// [SECTION] Dispatch table, hit test and trace
//-----------------------------------------------------------------------------

struct ElementDispatch {
    int (*handler)(int b, ElementType type);
    bool addsVertex;  // the dials, switch, reset and mode markers are met again next step
};

static const ElementDispatch dispatchTable[ELEMENT_COUNT] = {
    {passThrough, false},         // 0 switch
    {polarisationMirror, true},   // 1 polarisation-turning mirror
    {readPowerMeter, true},       // 2 power meter
    {passThrough, true},          // 3 laser
    {beamSplitter, true},         // 4 polarising beam splitter
    {mirror, true},               // 5 mirror 1
    {mirror, true},               // 6 mirror 2
    {referenceCapture, true},     // 7 hologram plate 1
    {objectCapture, true},        // 8 object
    {passThrough, false},         // 9 reset marker
    {collimatingLens, true},      // 10 collimating lens 3
    {passThrough, false},         // 11 hologram-mode marker
    {collimatingLens, true},      // 12 collimating lens 1
    {objectiveLens, true},        // 13 objective lens 1
    {objectiveLens, true},        // 14 objective lens 2
    {applyWavePlate, true},       // 15 wave plate 1
    {applyWavePlate, true},       // 16 wave plate 2
    {passThrough, false},         // 17 dial of wave plate 1
    {passThrough, false},         // 18 dial of wave plate 2
    {applyPolariser, true},       // 19 polariser
    {passThrough, false},         // 20 dial of the polariser
    {mirror, true},               // 21 mirror 3
    {plate2Capture, true},        // 22 hologram plate 2
    {collimatingLens, true},      // 23 collimating lens 2
    {shieldingSlab, true},        // 24 shielding slab
};

// Whether beam b runs mainly along y (|direction angle| <= 45 or >= 135). The
// direction changes only where an element turns the beam, so the angle is
// recomputed only then: it is the one costly call of a step.
static bool runsAlongY(int b, const double direction[3])
{
    static double lastX[BEAM_COUNT] = {NAN, NAN};
    static double lastY[BEAM_COUNT] = {NAN, NAN};
    static bool alongY[BEAM_COUNT];
    if (direction[0] != lastX[b] || direction[1] != lastY[b]) {
        const double theta = std::fabs(directionAngle(direction[0], direction[1]));
        alongY[b] = theta <= 45 || theta >= 135;
        lastX[b] = direction[0];
        lastY[b] = direction[1];
    }
    return alongY[b];
}

// First element in index order whose hit box, widened by the margins, holds
// the head, skipping the one last met; -1 when none.
static int findHitElement(int b)
{
    const BeamState &s = beamPaths[b].state;
    const bool alongY = runsAlongY(b, s.direction);
    const double marginX = alongY ? std::fabs(s.width) : HIT_MARGIN_ALONG;
    const double marginY = alongY ? HIT_MARGIN_ALONG : std::fabs(s.width);
    for (int i = 0; i < ELEMENT_COUNT; i++) {
        if (i == s.element)
            continue;
        const OpticalElement &e = elementTable[i];
        if (std::fabs(s.position[0] - e.x) < e.halfSizeX + marginX &&
            std::fabs(s.position[1] - e.y) < e.halfSizeY + marginY)
            return i;
    }
    return -1;
}

int traceStep(int b)
{
    const int hit = findHitElement(b);
    if (hit < 0)
        return 0;
    // Walk on to about the middle of the element (counted on halfSizeX whatever
    // the direction).
    const double halfSize = elementTable[hit].halfSizeX;
    if (halfSize > 0)
        for (int k = 1;; k++) {
            advanceBeam(b);
            if (k >= halfSize)
                break;
        }
    const int code = dispatchTable[hit].handler(b, hit);
    if (dispatchTable[hit].addsVertex && beamPaths[b].vertexCount < BEAM_VERTEX_MAX)
        commitVertex(b, hit);
    return code;
}

// How many further steps beam b can take with certainty of meeting no
// element, as long as only advanceBeam changes it: per element, the gap to its
// widened box shrinks per step by at most the head's travel along that axis
// plus the width growth. The trace skips the hit test for these steps, which
// would all find nothing, so the results are those of testing every step.
static int stepsWithoutHit(int b)
{
    static const double SAFETY = 1e-3;  // mm, far above the rounding of positions
    const BeamPath &path = beamPaths[b];
    const BeamState &s = path.state;
    const bool alongY = runsAlongY(b, s.direction);
    const double marginX = alongY ? std::fabs(s.width) : HIT_MARGIN_ALONG;
    const double marginY = alongY ? HIT_MARGIN_ALONG : std::fabs(s.width);
    const double rateX = std::fabs(s.direction[0]) + std::fabs(path.spread);
    const double rateY = std::fabs(s.direction[1]) + std::fabs(path.spread);
    double fewest = BEAM_STEP_MAX;
    for (int i = 0; i < ELEMENT_COUNT; i++) {
        if (i == s.element)
            continue;
        const OpticalElement &e = elementTable[i];
        const double gapX = std::fabs(s.position[0] - e.x) - (e.halfSizeX + marginX) - SAFETY;
        const double gapY = std::fabs(s.position[1] - e.y) - (e.halfSizeY + marginY) - SAFETY;
        double steps = 0;  // also for a gap that is not a number
        if (gapX > 0)
            steps = rateX > 0 ? gapX / rateX : BEAM_STEP_MAX;
        if (gapY > 0)
            steps = std::max(steps, rateY > 0 ? gapY / rateY : BEAM_STEP_MAX);
        fewest = std::min(fewest, steps);
        if (fewest < 1)
            return 0;
    }
    return static_cast<int>(fewest);
}

void traceBeams()
{
    for (int b = 0; b < BEAM_COUNT; b++) {
        int safeSteps = 0;
        for (int turn = 0; turn < BEAM_STEP_MAX; turn++) {
            advanceBeam(b);
            if (safeSteps > 0) {
                safeSteps--;
                continue;
            }
            if (traceStep(b) == STOPPED)
                break;
            safeSteps = stepsWithoutHit(b);
        }
    }
}
