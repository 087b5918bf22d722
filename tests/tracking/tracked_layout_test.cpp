// Tracked equals laid out: the virtual camera films each reference layout
// section's scene, the trainer tracks it and fills the element table from the
// markers, and what it finds is the layout, with the checks (evaluateSetup, in
// the frame's exposure step) the headless evaluator gives for that section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "evaluation/fringes.h"
#include "state/frame_update.h"
#include "state/layout_scene.h"
#include "vcam/scene.h"
#include "video/video.h"
#include "markers/tracking.h"
#include "optics/angles.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "tracking_fixture.h"

namespace {

const double POSITION_TOLERANCE = 2.0;  // mm
const double ANGLE_TOLERANCE = 1.0;     // degrees
const int FRAMES = 8;                   // the first is traced before the one-time clearing
const int IMAGE_REPRODUCTION_ANGLE = 142;  // degrees, set by each drawing of the master's image

// a - b in (-180, 180].
double angleDifference(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}

// The dials of the wave plates only turn: the marker never gives them a place.
bool takesPosition(int element)
{
    return element != MK_WAVE_PLATE_ANGLE_1 && element != MK_WAVE_PLATE_ANGLE_2;
}

class TrackedLayout : public TrackingTest {
protected:
    std::string eval(const std::string &args)
    {
        int status = 0;
        const std::string out = runCommand(std::string(OPTICORA_EVAL) + " " + args, status);
        EXPECT_EQ(status, 0) << args;
        return out;
    }

    // The master fringes a Fresnel exposure of the Fresnel section writes.
    std::string masterFringeFile()
    {
        const std::string path = scratch.file("Fringes.txt");
        eval("--method 1 --exposure 2 --fringes-out '" + path + "' > /dev/null 2>&1");
        return path;
    }
};

// The two spacings of a fringe file (lines 2 and 4) as --master-fringes with
// the reproduction angle the drawing of the master's image sets; the file
// holds no such angle, and key l reads no image angle.
std::string imageDrawnArgument(const std::string &fringeFile)
{
    std::ifstream in(fringeFile);
    std::string label, left, right;
    in >> label >> left >> label >> right;
    return "--master-fringes " + left + "," + right + ",0," + std::to_string(IMAGE_REPRODUCTION_ANGLE);
}

// The scenes of the layout sections as they stand (the turning one moves).
std::vector<int> standingScenes()
{
    std::vector<int> scenes;
    for (int i = 0; i < LAYOUT_SCENE_FILE_COUNT; i++)
        if (layoutSceneFiles[i].turningMarker < 0)
            scenes.push_back(i);
    return scenes;
}

class TrackedSection : public TrackedLayout, public ::testing::WithParamInterface<int> {};

TEST_P(TrackedSection, EveryElementIsWhereTheLayoutPutsItAndTheChecksAgree)
{
    const LayoutSceneFile &file = layoutSceneFiles[GetParam()];
    const bool transfer = file.method == 2;
    const std::string fringes = transfer ? masterFringeFile() : "";
    std::string args = "--method " + std::to_string(file.method) + " --json";
    if (transfer)
        args += " " + imageDrawnArgument(fringes);
    const nlohmann::json evaluated = nlohmann::json::parse(eval(args + " 2>/dev/null"));
    const nlohmann::json &checks = evaluated["setup"]["checkOk"];

    loadReferenceLayout(file.method);
    OpticalElement layout[ELEMENT_COUNT];
    for (int n = 0; n < ELEMENT_COUNT; n++)
        layout[n] = elementTable[n];
    if (file.addedMarker >= 0) {
        layout[file.addedMarker].x = file.addedPlace[0];
        layout[file.addedMarker].y = file.addedPlace[1];
        layout[file.addedMarker].angle = file.addedPlace[2];
    }
    initOpticalTables();

    ASSERT_TRUE(startTracking(syntheticSource(file.path), gCameraParam.m_cparamName));
    hologramMethod = file.method;
    for (int frame = 0; frame < FRAMES; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        trackFrame();
        captureStdout([] { perFrameUpdate(); });
        if (frame == 0) {
            if (transfer) {
                captureStdout([&] { readFringeFile(fringes.c_str()); });
                masterFringes.reproductionAngle = IMAGE_REPRODUCTION_ANGLE;  // as the laser's image does
            }
            continue;
        }
        // The laser is the frame's origin, placed or not by rounding alone.
        for (int n = MK_LASER + 1; n < ELEMENT_COUNT; n++) {
            SCOPED_TRACE("element " + std::to_string(n));
            const OpticalElement &want = layout[n];
            const OpticalElement &got = elementTable[n];
            const bool laidOut = want.x != 0.0 || want.y != 0.0;
            EXPECT_EQ(gMarkerObjects[n].m_visible, laidOut ? 1 : 0);
            if (!laidOut) {
                EXPECT_FALSE(isElementPlaced(n));
                continue;
            }
            if (takesPosition(n)) {
                EXPECT_NEAR(got.x, want.x, POSITION_TOLERANCE);
                EXPECT_NEAR(got.y, want.y, POSITION_TOLERANCE);
                EXPECT_NEAR(got.z, want.z, POSITION_TOLERANCE);
            }
            EXPECT_NEAR(angleDifference(got.angle, want.angle), 0.0, ANGLE_TOLERANCE) << got.angle;
        }
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(hologramSetup.checkOk[c], checks[c].get<bool>()) << "check " << c;
        EXPECT_TRUE(hologramSetup.readyToExpose) << "every shipped bench is ready as filmed";
    }
}

// The scene file's name: denisyuk_power_meter for Data\Scenes\denisyuk-power-meter.scene.
std::string sceneName(const ::testing::TestParamInfo<int> &info)
{
    std::string name = layoutSceneFiles[info.param].path;
    name = name.substr(name.find_last_of('\\') + 1);
    name = name.substr(0, name.find('.'));
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(LayoutScenes, TrackedSection, ::testing::ValuesIn(standingScenes()), sceneName);

// The vertex of beam 0 at element, or -1.
int vertexAt(int element)
{
    for (int k = 0; k < beamPaths[0].vertexCount; k++)
        if (beamPaths[0].elementAt[k] == element)
            return k;
    return -1;
}

TEST_F(TrackedLayout, TheTurningMirrorIsTrackedAndTheBeamFollowsIt)
{
    const LayoutSceneFile *turning = nullptr;
    for (const LayoutSceneFile &file : layoutSceneFiles)
        if (file.turningMarker >= 0)
            turning = &file;
    ASSERT_NE(turning, nullptr);
    ASSERT_EQ(turning->turningMarker, MK_MIRROR_1);  // the beam reaches it straight from the laser
    static Scene scene;
    ASSERT_EQ(sceneLoad(turning->path, &scene), 0);
    int mirror = -1;
    for (int m = 0; m < scene.markerNum; m++)
        if (std::strcmp(scene.marker[m].pattName, gMarkerObjects[MK_MIRROR_1].m_pattName) == 0)
            mirror = m;
    ASSERT_GE(mirror, 0);

    ASSERT_TRUE(startTracking(syntheticSource(turning->path), gCameraParam.m_cparamName));
    hologramMethod = turning->method;
    trackFrame();
    captureStdout([] { perFrameUpdate(); });  // frame 0, before the one-time clearing
    // At rest, a quarter swing out, the turning points and back at rest.
    long frame = 1;
    for (double seconds : {1.0 / 30, 3.0, 6.0, 12.0, 18.0}) {
        const long wanted = std::lround(seconds * scene.rate);
        for (; frame < wanted; frame++)
            ASSERT_NE(arVideoGetImage(), nullptr);  // frames nobody tracks
        trackFrame();
        frame++;
        captureStdout([] { perFrameUpdate(); });
        double x, y, angle;
        ASSERT_EQ(sceneMarkerPlace(&scene, mirror, wanted / scene.rate, &x, &y, &angle), 1);
        SCOPED_TRACE("at " + std::to_string(seconds) + " s the mirror faces " + std::to_string(angle));

        EXPECT_NEAR(angleDifference(elementTable[MK_MIRROR_1].angle, angle), 0.0, ANGLE_TOLERANCE);
        const int k = vertexAt(MK_MIRROR_1);
        ASSERT_GE(k, 1);
        const double *d = beamPaths[0].directionAt[k];
        // The beam arrives along +y (direction angle 0) and leaves at twice the facing.
        EXPECT_NEAR(angleDifference(directionAngle(d[0], d[1]), 2 * angle), 0.0, 2 * ANGLE_TOLERANCE);
        // Only near the laid-out angle does it still meet mirror 2, 200 mm on.
        EXPECT_EQ(vertexAt(MK_MIRROR_2) >= 0, std::fabs(angleDifference(angle, scene.marker[mirror].angle)) < 1);
    }
}

}  // namespace
