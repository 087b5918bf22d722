#pragma once
// A 640x480 window with the synthetic camera below, the core's state back at
// its start values, and helpers to lay a bench, render one frame the way the
// display step does and look for coloured pixels where the camera projects a
// point of the laser frame.

#include <gtest/gtest.h>

#include <string>

#include "harness/gl_harness.h"

struct MqoModel;

const int VIEW_WIDTH = 640;
const int VIEW_HEIGHT = 480;

// Pixel classes of what the scene draws over the dark background.
enum PixelClass { BACKGROUND, OUTLINE_GREEN, BEAM_RED, BEAM_BLUE, MODEL_MAGENTA, MODEL_CYAN, BOX_WHITE, TEXT_BLACK };

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Camera-from-marker pose of a marker lying on the table at (x, y) mm of
    // the laser frame, facing angle degrees (counter-clockwise from above).
    static void tablePose(double x, double y, double angle, double pose[3][4]);
    // Marks marker index visible at that table place.
    static void placeMarker(int index, double x, double y, double angle);
    // The element's entry, as the per-frame update would fill it.
    static void placeElement(int index, double x, double y, double angle);
    // The laser marker seen (marker and laserMarkerVisible), the laser on.
    static void seeLaser();
    // The guide's switches, frame, reference bench and steady poses back at
    // their start values (before and after a test of the guide).
    static void resetGuideState();
    // Loads a fixture model (tests/render/data) into marker index's entry.
    void giveModel(int index, const char *fileName);
    // Loads any model file (a path as the marker table gives it).
    void loadModel(int index, const char *path, double scale);

    // Window pixel (x right, y down) where the camera shows point p of the laser frame.
    static void project(const double p[3], double &x, double &y);

    // Clears to the background, sets the display step's projection, runs
    // drawScene and reads the frame back; writes it as render_<name>.png.
    GlPixels renderFrame(const std::string &name);

    static bool is(const unsigned char *rgb, PixelClass c);
    // Pixels of class c within radius px of the projection of p.
    static int countNear(const GlPixels &pixels, const double p[3], int radius, PixelClass c);
    static int countInRect(const GlPixels &pixels, int x0, int y0, int x1, int y1, PixelClass c);
    static int count(const GlPixels &pixels, PixelClass c);

    static int sWindow;
    MqoModel *mModels[25] = {};
};
