// Tracked equals laid out: the virtual camera films each reference layout
// section's scene, the trainer tracks it and fills the element table from the
// markers, and what it finds is the layout, with the checks the headless
// evaluator gives for that section.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/frame_update.h"
#include "app/layout_scene.h"
#include "evaluation/setup_evaluation.h"
#include "markers/tracking.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "tracking_fixture.h"

namespace {

const double POSITION_TOLERANCE = 2.0;  // mm
const double ANGLE_TOLERANCE = 1.0;     // degrees
const int FRAMES = 8;                   // the first is traced before the one-time clearing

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
        eval("--method 1 --exposure 2 --fringes-out '" + path + "' > /dev/null");
        return path;
    }
};

TEST_F(TrackedLayout, EveryElementIsWhereTheLayoutPutsItAndTheChecksAgree)
{
    for (const LayoutSceneFile &file : layoutSceneFiles) {
        if (file.turningMarker >= 0)
            continue;
        SCOPED_TRACE(file.path);
        resetCore();
        TearDown();
        SetUp();

        const bool transfer = file.method == 2;
        const std::string fringes = transfer ? masterFringeFile() : "";
        std::string args = "--method " + std::to_string(file.method) + " --json";
        if (transfer)
            args += " --fringes '" + fringes + "'";
        const nlohmann::json evaluated = nlohmann::json::parse(eval(args + " 2>/dev/null"));
        const nlohmann::json &checks = evaluated["setup"]["checkOk"];

        loadReferenceLayout(file.method);
        OpticalElement layout[ELEMENT_COUNT];
        for (int n = 0; n < ELEMENT_COUNT; n++)
            layout[n] = elementTable[n];
        initOpticalTables();

        ASSERT_TRUE(startTracking(syntheticSource(file.path), gCameraParam.m_cparamName));
        hologramMethod = file.method;
        for (int frame = 0; frame < FRAMES; frame++) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            trackFrame();
            captureStdout([] { perFrameUpdate(); });
            if (frame == 0) {
                if (transfer)
                    captureStdout([&] { readFringeFile(fringes.c_str()); });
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
        }
    }
}

}  // namespace
