// The virtual camera's scenes are made from the reference layout: the
// committed files are what the generator writes, the text reads back as the
// scene it was made from, each section becomes its markers, and every print
// lies in view and clear of the others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "guide/bench_parts.h"
#include "markers/marker_table.h"
#include "state/layout_scene.h"
#include "vcam/scene.h"
#include "vcam/virtual_camera.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "markers/marker_table.h"
#include "optics/reference_layout.h"
#include "platform/paths.h"

namespace {

// The tests share two pieces of global state, referenceLayoutPath and the virtual camera. A test
// may change either one, and the fixture puts both back before the next test starts.
class MakeScenes : public ::testing::Test {
protected:
    // This runs even when a fatal assertion ends the test body early. The path must be restored
    // here because useLayout points it into layoutFile, a string that is destroyed with the
    // fixture.
    void TearDown() override
    {
        referenceLayoutPath = DEFAULT_LAYOUT;
        vcamReset();
    }

    // A layout file of one section in the scratch directory, made current.
    void useLayout(const char *section, const char *body)
    {
        // The name is kept in a member, not a local, because referenceLayoutPath holds only a
        // pointer to its characters.
        layoutFile = dir.file("layout.ini");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the layout becomes current.
        std::ofstream(layoutFile, std::ios::binary) << "[" << section << "]\n" << body;
        // A second call in the same test assigns layoutFile anew, which can move its characters,
        // so the pointer has to be taken again each time.
        referenceLayoutPath = layoutFile.c_str();
    }

    ScratchDir dir;
    std::string layoutFile;
    // Initialised while the fixture is built, so it holds the path as it was before the test body
    // could call useLayout.
    const char *const DEFAULT_LAYOUT = referenceLayoutPath;
};

TEST_F(MakeScenes, TheCommittedScenesAreWhatTheLayoutMakes)
{
    for (const LayoutSceneFile &file : layoutSceneFiles) {
        SCOPED_TRACE(file.path);
        std::string text;
        ASSERT_TRUE(layoutSceneText(file, text));
        EXPECT_EQ(readAll(mapPath(file.path)), text) << "run make-scenes after changing the layout";
    }
}

TEST_F(MakeScenes, TheEmptyTableHoldsOnlyTheLaserAndEveryComponentInTheTray)
{
    std::string text;
    ASSERT_TRUE(emptyTableSceneText(text));
    EXPECT_EQ(readAll(mapPath(EMPTY_TABLE_SCENE)), text) << "run make-scenes after changing the layout";
    static Scene scene;
    char error[256] = "";
    ASSERT_EQ(sceneParse(text.data(), text.size(), "empty.scene", &scene, error, sizeof error), 0) << error;
    // Places are asked for at time 0. Markers for which sceneMarkerPlace does not return 1 are
    // taken to be in the tray and are covered by the total below.
    int onTable = 0;
    for (int m = 0; m < scene.markerNum; m++) {
        double x, y, angle;
        if (sceneMarkerPlace(&scene, m, 0.0, &x, &y, &angle) == 1) {
            onTable++;
            EXPECT_STREQ(scene.marker[m].name, "laser");
        }
    }
    EXPECT_EQ(onTable, 1);
    int components = 0;
    // Each comparison adds 0 or 1, so the sum is the number of bench parts with a plan symbol.
    for (int n = 0; n < MARKER_COUNT; n++)
        components += benchParts[n].symbol != SYMBOL_NONE;
    EXPECT_EQ(scene.markerNum, components) << "the laser and every component with a plan symbol";
}

// Floating-point fields are compared exactly, not within a tolerance, so the text form has to
// carry enough digits to give back the same double.
void expectSameScene(const Scene &a, const Scene &b)
{
    EXPECT_STREQ(a.cparamName, b.cparamName);
    EXPECT_EQ(a.xsize, b.xsize);
    EXPECT_EQ(a.ysize, b.ysize);
    EXPECT_EQ(a.rate, b.rate);
    EXPECT_EQ(a.seed, b.seed);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(a.eye[i], b.eye[i]);
        EXPECT_EQ(a.target[i], b.target[i]);
        EXPECT_EQ(a.tableColour[i], b.tableColour[i]);
        EXPECT_EQ(a.floorColour[i], b.floorColour[i]);
    }
    EXPECT_EQ(a.roll, b.roll);
    EXPECT_EQ(a.table, b.table);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(a.tableArea[i], b.tableArea[i]);
    EXPECT_EQ(a.brightness, b.brightness);
    EXPECT_EQ(a.gradient, b.gradient);
    EXPECT_EQ(a.gradientAngle, b.gradientAngle);
    EXPECT_EQ(a.vignette, b.vignette);
    EXPECT_EQ(a.noise, b.noise);
    EXPECT_EQ(a.blur, b.blur);
    EXPECT_EQ(a.ink, b.ink);
    EXPECT_EQ(a.paper, b.paper);
    EXPECT_EQ(a.margin, b.margin);
    EXPECT_EQ(a.loop, b.loop);
    // Fatal, because the loop below indexes both marker arrays by the count of the first scene.
    // The key count is handled the same way.
    ASSERT_EQ(a.markerNum, b.markerNum);
    for (int m = 0; m < a.markerNum; m++) {
        EXPECT_STREQ(a.marker[m].name, b.marker[m].name);
        EXPECT_STREQ(a.marker[m].pattName, b.marker[m].pattName);
        EXPECT_EQ(a.marker[m].width, b.marker[m].width);
        EXPECT_EQ(a.marker[m].onTable, b.marker[m].onTable);
        EXPECT_EQ(a.marker[m].x, b.marker[m].x);
        EXPECT_EQ(a.marker[m].y, b.marker[m].y);
        EXPECT_EQ(a.marker[m].angle, b.marker[m].angle);
    }
    ASSERT_EQ(a.keyNum, b.keyNum);
    for (int k = 0; k < a.keyNum; k++) {
        EXPECT_EQ(a.key[k].marker, b.key[k].marker);
        EXPECT_EQ(a.key[k].time, b.key[k].time);
        EXPECT_EQ(a.key[k].onTable, b.key[k].onTable);
        // A key that takes its marker off the table has no meaningful place, so x, y and angle are
        // compared only for keys that put it on.
        if (a.key[k].onTable) {
            EXPECT_EQ(a.key[k].x, b.key[k].x);
            EXPECT_EQ(a.key[k].y, b.key[k].y);
            EXPECT_EQ(a.key[k].angle, b.key[k].angle);
        }
    }
}

void expectReadsBack(const Scene &made)
{
    std::string text;
    // The comment text contains a blank line and two paragraphs, so parsing also shows that
    // neither disturbs the scene.
    ASSERT_TRUE(sceneText(made, "a comment\n\nof two paragraphs\n", text));
    // Static, so it still holds the scene of the previous call. A field that sceneParse left
    // standing would show up as a difference.
    static Scene read;
    char error[256] = "";
    ASSERT_EQ(sceneParse(text.data(), text.size(), "made.scene", &read, error, sizeof error), 0) << error << "\n"
                                                                                                 << text;
    expectSameScene(made, read);
}

TEST_F(MakeScenes, TheTextReadsBackAsTheSceneItWasMadeFrom)
{
    static Scene scene;
    for (const LayoutSceneFile &file : layoutSceneFiles) {
        SCOPED_TRACE(file.path);
        ASSERT_EQ(makeLayoutScene(file, &scene), 0);
        expectReadsBack(scene);
    }

    // Values no layout has: a path with a blank, numbers that need all their
    // digits, the largest seed, a roll, a marker taken off the table.
    sceneInit(&scene);
    std::strcpy(scene.cparamName, "My Camera\\para #2.dat");
    scene.seed = 4294967295UL;
    scene.roll = -12.5;
    scene.table = SCENE_TABLE_WOOD;
    // The sum is 0.30000000000000004 as a double. Written as 0.3 it would read back as a different
    // number and fail the exact comparison.
    scene.noise = 0.1 + 0.2;
    const int m = sceneAddMarker(&scene, "mirror1", "Data\\Patt\\patt.Mirror1", 29.3, 1.0 / 3, -2e-7, 1e5 / 7);
    ASSERT_GE(m, 0);
    // The marker leaves the table at 0.25 s and returns at 1/3 s to (3, 4) turned by 5, so both
    // kinds of key go through the text. The loop of 2/3 s ends after the last key.
    ASSERT_EQ(sceneAddKey(&scene, m, 0.25, 0, 0, 0, 0), 0);
    ASSERT_EQ(sceneAddKey(&scene, m, 1.0 / 3, 1, 3, 4, 5), 0);
    scene.loop = 2.0 / 3;
    expectReadsBack(scene);
}

TEST_F(MakeScenes, WhatTheFormatCannotHoldIsRefused)
{
    static Scene scene;
    const unsigned char design[4] = {0, 0, 0, 0};
    sceneInit(&scene);
    ASSERT_GE(sceneAddMarker(&scene, "laser", "Data\\Patt\\patt.Laser", 29.3, 0, 0, 0), 0);
    std::string text = "unchanged";
    // The first case is a marker whose pattern is a 2 by 2 array in memory.
    scene.marker[0].design = design;
    scene.marker[0].designSize = 2;
    EXPECT_FALSE(sceneText(scene, "", text));
    // The design is cleared again so that the quotes in the pattern name are the only reason left
    // for the second refusal.
    scene.marker[0].design = nullptr;
    std::strcpy(scene.marker[0].pattName, "Data\\\"quoted\"");
    EXPECT_FALSE(sceneText(scene, "", text));
    // The known starting value shows that a refused call leaves the caller's string alone.
    EXPECT_EQ(text, "unchanged");
}

// Where each marker of a scene is: pattern, width, place.
struct Placed {
    const char *pattName;
    double width, x, y, angle;
};

TEST_F(MakeScenes, ASectionBecomesTheMarkersOfItsPlacedElements)
{
    // The keys read "x coordinate of marker N", "y coordinate of marker N" and "direction of
    // marker N". Marker 24 is given x, z and a direction but no y, so its expected y is 0.
    useLayout("FresnelHologram",
              "3番目のマーカーのx座標=0\n3番目のマーカーのy座標=0\n3番目のマーカーの向き=0\n"
              "4番目のマーカーのx座標=0\n4番目のマーカーのy座標=100\n4番目のマーカーの向き=180\n"
              "6番目のマーカーのx座標=0\n6番目のマーカーのy座標=0\n6番目のマーカーの向き=-45\n"
              "9番目のマーカーのx座標=60\n9番目のマーカーのy座標=-40\n9番目のマーカーの向き=10\n"
              "17番目のマーカーのx座標=-50\n17番目のマーカーのy座標=155\n17番目のマーカーの向き=178\n"
              "24番目のマーカーのx座標=220\n24番目のマーカーのz座標=15\n24番目のマーカーの向き=-90\n");
    static Scene scene;
    sceneInit(&scene);
    // Six elements are listed and five are placed: 3, 4, 9, 17 and 24, in that order. Element 6 is
    // left out although its direction is -45, while the laser stays at (0, 0).
    ASSERT_EQ(addLayoutMarkers(&scene, 1), 5);
    // The laser first; element 6 at (0, 0) is not on the table; the reset
    // marker is the large one; a height has no place on the table.
    const Placed want[5] = {
        {"Data\\Patt\\patt.Laser", 29.3, 0, 0, 0},
        {"Data\\patt.PBS", 29.3, 0, 100, 180},
        {"Data\\Patt\\patt.Reset", 80.0, 60, -40, 10},
        {"Data\\Patt\\patt.WaveplateAngle1", 29.3, -50, 155, 178},
        {"Data\\Patt\\patt.ShieldSlab", 29.3, 220, 0, -90},
    };
    ASSERT_EQ(scene.markerNum, 5);
    for (int m = 0; m < 5; m++) {
        SCOPED_TRACE(m);
        EXPECT_STREQ(scene.marker[m].pattName, want[m].pattName);
        EXPECT_EQ(scene.marker[m].width, want[m].width);
        EXPECT_EQ(scene.marker[m].x, want[m].x);
        EXPECT_EQ(scene.marker[m].y, want[m].y);
        EXPECT_EQ(scene.marker[m].angle, want[m].angle);
        EXPECT_EQ(scene.marker[m].onTable, 1);
    }
    EXPECT_STREQ(scene.marker[1].name, "splitter");
    EXPECT_STREQ(scene.marker[4].name, "slab");
}

TEST_F(MakeScenes, ALayoutThatCannotBeLaidIsRefused)
{
    static Scene scene;
    sceneInit(&scene);
    // The laser is element 3, and its x of 5 is what makes method 0 fail. Method 3 fails whatever
    // the layout holds.
    useLayout("DenyusyukuHologram", "3番目のマーカーのx座標=5\n5番目のマーカーのy座標=150\n");
    std::string out;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(addLayoutMarkers(&scene, 0), -1);
    EXPECT_EQ(addLayoutMarkers(&scene, 3), -1);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("the Denisyuk section moves or turns the laser"), std::string::npos) << out;
    EXPECT_NE(out.find("no layout section for method 3"), std::string::npos) << out;

    // A scene too full for the section.
    useLayout("DenyusyukuHologram", "5番目のマーカーのy座標=150\n");
    // Results are ignored: the loop runs as many times as a scene has room for markers, so it ends
    // full even if some were there before.
    for (int m = 0; m < SCENE_MARKER_MAX; m++)
        sceneAddMarker(&scene, ("filler" + std::to_string(m)).c_str(), "Data\\Patt\\patt.Laser", 29.3, 0, 0, 0);
    ::testing::internal::CaptureStdout();
    // The layout no longer moves the laser, so the full scene is what causes this refusal. The
    // message names the laser because it is the first marker added.
    EXPECT_EQ(addLayoutMarkers(&scene, 0), -1);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("cannot add marker laser"), std::string::npos) << out;
}

// The printed square (black square and white margin) of a marker at time t,
// corners in the table frame.
void printCorners(const Scene &scene, int m, double t, double corner[4][2])
{
    double x, y, angle;
    // The marker must be on the table at time t. Otherwise the assertion leaves this helper before
    // any corner is written.
    ASSERT_EQ(sceneMarkerPlace(&scene, m, t, &x, &y, &angle), 1);
    // The margin is a fraction of the black square's width. With a width of 29.3 and a margin of
    // 0.1, half the print is 29.3 * 0.6 = 17.58.
    const double half = scene.marker[m].width * (0.5 + scene.margin);
    const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
    // The corners run round the square, so neighbours in the array share an edge. The overlap test
    // relies on this order.
    const double local[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int k = 0; k < 4; k++) {
        // Rotate, then shift. At 90 degrees the local corner (half, -half) lands at (x + half, y +
        // half).
        corner[k][0] = x + c * local[k][0] - s * local[k][1];
        corner[k][1] = y + s * local[k][0] + c * local[k][1];
    }
}

// Two convex quadrilaterals overlap unless an edge normal of one separates them.
bool overlap(const double a[4][2], const double b[4][2])
{
    // Corners must be in order round each shape, and no edge may have zero length: its normal
    // would be zero, all projections would be 0, and the shapes would count as separated.
    for (const auto *poly : {a, b}) {
        for (int k = 0; k < 4; k++) {
            // The edge (dx, dy) has the normal (dy, -dx). It is not scaled to unit length, which
            // does no harm because both shapes are projected on the same vector.
            const double nx = poly[(k + 1) % 4][1] - poly[k][1];
            const double ny = poly[k][0] - poly[(k + 1) % 4][0];
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (int i = 0; i < 4; i++) {
                const double pa = nx * a[i][0] + ny * a[i][1], pb = nx * b[i][0] + ny * b[i][1];
                minA = std::min(minA, pa);
                maxA = std::max(maxA, pa);
                minB = std::min(minB, pb);
                maxB = std::max(maxB, pb);
            }
            // Touching counts as clear: ranges 0 to 10 and 10 to 20 are separated.
            if (maxA <= minB || maxB <= minA)
                return false;
        }
    }
    return true;
}

TEST_F(MakeScenes, EveryPrintLiesInViewAndClearOfTheOthers)
{
    const double EDGE = 8;       // px between a black square and the frame's edge
    const double SMALLEST = 20;  // px of a black square's side
    static Scene scene;
    for (const LayoutSceneFile &file : layoutSceneFiles) {
        SCOPED_TRACE(file.path);
        ASSERT_EQ(sceneLoad(file.path, &scene), 0);
        ASSERT_EQ(vcamOpen(&scene), 0);
        // The turning scene over its whole period, a second apart.
        const int seconds = static_cast<int>(scene.loop);
        // Both ends are included, and a fraction of a second in the period is cut off. A loop of 0
        // gives a single pass at time 0.
        for (int s = 0; s <= seconds; s++) {
            const long frame = std::lround(s * scene.rate);
            for (int m = 0; m < scene.markerNum; m++) {
                SCOPED_TRACE(std::string(scene.marker[m].name) + " at " + std::to_string(s) + " s");
                double vertex[4][2];
                // Each marker has to be found in every sampled frame, so no marker may leave the
                // table at a whole second.
                ASSERT_EQ(vcamMarkerVertex(m, frame, vertex), 1);
                for (int k = 0; k < 4; k++) {
                    EXPECT_GE(vertex[k][0], EDGE);
                    EXPECT_GE(vertex[k][1], EDGE);
                    // Pixel coordinates end at xsize - 1, so a picture 640 wide allows x up to
                    // 631.
                    EXPECT_LE(vertex[k][0], scene.xsize - 1 - EDGE);
                    EXPECT_LE(vertex[k][1], scene.ysize - 1 - EDGE);
                    EXPECT_GE(std::hypot(vertex[k][0] - vertex[(k + 1) % 4][0], vertex[k][1] - vertex[(k + 1) % 4][1]),
                              SMALLEST);
                }
                double mine[4][2];
                // The vertices above belong to the black square in the picture. Overlap is judged
                // on the table instead, with the white margin included.
                printCorners(scene, m, s, mine);
                // Comparing only with earlier markers covers each pair once and never a marker
                // with itself.
                for (int n = 0; n < m; n++) {
                    double other[4][2];
                    printCorners(scene, n, s, other);
                    EXPECT_FALSE(overlap(mine, other)) << "with " << scene.marker[n].name;
                }
            }
        }
        // Closed before the next scene is opened. A fatal assertion above skips this and leaves
        // the camera to TearDown.
        vcamClose();
    }
}

}  // namespace
