/*
 * Puts the global marker, live and optical tables into their start-up state around each test, and
 * offers helpers that write straight into elementTable and beamPaths.
 */
#include "optics_fixture.h"

#include <cmath>

#include "optics/angles.h"
#include "optics/live_variables.h"

void OpticsTest::SetUp()
{
    resetMarkerTable();
    resetLiveVariables();
    initOpticalTables();
}

void OpticsTest::TearDown()
{
    // Tests share globals, so the same reset keeps one test's bench from leaking into the next.
    SetUp();
}

void place(ElementType type, double x, double y, double angle)
{
    elementTable[type].x = x;
    elementTable[type].y = y;
    elementTable[type].angle = angle;
}

void aim(int b, double x, double y, double theta)
{
    BeamState &s = beamPaths[b].state;
    s.position[0] = x;
    s.position[1] = y;
    s.direction[0] = -std::sin(theta * RAD_PER_DEG);
    s.direction[1] = std::cos(theta * RAD_PER_DEG);
}

void aimAt(int b, double cx, double cy, double theta)
{
    const double t = theta * RAD_PER_DEG;
    // Steps back 40 along (-sin, cos): at -90 degrees the start is (cx - 40, cy).
    aim(b, cx + 40 * std::sin(t), cy - 40 * std::cos(t), theta);
}

int stepUntilHit(int b)
{
    const int vertices = beamPaths[b].vertexCount;
    for (int turn = 0; turn < BEAM_STEP_MAX; turn++) {
        advanceBeam(b);
        const int code = traceStep(b);
        if (code != 0 || beamPaths[b].vertexCount != vertices)
            return code;
    }
    // Also 0 when BEAM_STEP_MAX steps meet nothing.
    return 0;
}

double stepIntensity(int n)
{
    double intensity = 1.0;
    for (int i = 0; i < n; i++)
        intensity *= 0.999;
    return intensity;
}

double directionAngleOf(const double v[3])
{
    return directionAngle(v[0], v[1]);
}
