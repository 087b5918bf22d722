// The main window's size and the scene's letterbox, as numbers.
#include <gtest/gtest.h>

#include "app/window_size.h"
#include "render/scene_viewport.h"

namespace {

TEST(SceneViewport, FitsTheCameraAspectCentredInTheArea)
{
    struct Case {
        int areaW, areaH, camW, camH;
        SceneViewport want;
    } cases[] = {
        {640, 530, 640, 480, {0, 25, 640, 480}},     // window with the panel: 1:1, bands above and below
        {932, 530, 640, 480, {112, 0, 707, 530}},    // panel hidden: bands left and right
        {732, 768, 640, 480, {0, 109, 732, 549}},    // full screen left of the panel
        {640, 480, 640, 480, {0, 0, 640, 480}},      // exactly the camera
        {732, 411, 1280, 720, {0, 0, 731, 411}},     // 16:9 camera, shrunk window
        {300, 300, 0, 0, {0, 0, 300, 300}},          // camera not known yet: the whole area
        {0, 530, 640, 480, {0, 0, 0, 530}},          // no room at all
    };
    for (const Case &c : cases) {
        SceneViewport v = fitSceneViewport(c.areaW, c.areaH, c.camW, c.camH);
        SCOPED_TRACE(testing::Message() << c.areaW << "x" << c.areaH << " for " << c.camW << "x" << c.camH);
        EXPECT_EQ(v.x, c.want.x);
        EXPECT_EQ(v.y, c.want.y);
        EXPECT_EQ(v.width, c.want.width);
        EXPECT_EQ(v.height, c.want.height);
        if (c.camW > 0 && v.width > 0 && v.height > 0) {
            double aspect = static_cast<double>(v.width) / v.height;
            EXPECT_NEAR(aspect / (static_cast<double>(c.camW) / c.camH), 1.0, 0.01);
        }
        EXPECT_LE(v.x + v.width, c.areaW);
        EXPECT_LE(v.y + v.height, c.areaH);
    }
}

TEST(MainWindowSize, CameraBesideThePanelShrunkToTheWorkArea)
{
    struct Case {
        int camW, camH, panelW, workW, workH, wantW, wantH;
    } cases[] = {
        {640, 480, 292, 1024, 768, 932, 530},    // fits: the image at its own size
        {640, 480, 292, 0, 0, 932, 530},         // no display: no limit
        {1280, 720, 292, 1024, 768, 1024, 461},  // too wide: width decides
        {1280, 1024, 292, 1920, 1032, 1519, 1032},   // too tall: height decides
        {640, 480, 292, 932, 530, 932, 530},     // exactly fits
    };
    for (const Case &c : cases) {
        int w = 0, h = 0;
        mainWindowSize(c.camW, c.camH, c.panelW, c.workW, c.workH, &w, &h);
        SCOPED_TRACE(testing::Message() << c.camW << "x" << c.camH << " in " << c.workW << "x" << c.workH);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
        if (c.workW > 0) {
            EXPECT_LE(w, c.workW);
            EXPECT_LE(h, c.workH);
        }
        // The scene area left of the panel keeps the camera's aspect (within a pixel).
        EXPECT_NEAR(static_cast<double>(w - c.panelW) * c.camH / c.camW, h - 50, 1.0);
    }
}

}  // namespace

// Xft.dpi as xrdb puts it on the screen, and what is not it.
TEST(DisplayDpi, XftDpiFromTheResourceDatabase)
{
    const struct {
        const char *resources;
        double want;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0},
        {"Xft.dpi: 120.5\n", 120.5},
        {"*dpi:\t110\n", 110.0},                   // a wildcard entry holds for Xft too
        {"Xcursor.size:\t48\n", 0.0},              // set, but not the resolution
        {"Xft.dpi:\tlarge\n", 0.0},
        {"! Xft.dpi: 192\n", 0.0},                 // a comment
        {"", 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(xftDpi(c.resources), c.want) << c.resources;
    EXPECT_DOUBLE_EQ(xftDpi(nullptr), 0.0);
}
