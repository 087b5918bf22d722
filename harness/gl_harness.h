#pragma once
// GL test harness: a GLUT window under Xvfb (Mesa llvmpipe) and the
// framebuffer read back for pixel assertions and inspection as PNG.
#include <string>
#include <vector>

struct GlPixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;   // top row first, 3 bytes per pixel

    const unsigned char *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Creates a visible double-buffered RGBA+depth window at (0, 0) and makes it
// current; calls glutInit on first use. Returns the GLUT window id, 0 on failure.
int glHarnessCreateWindow(int width, int height, const char *title = "gl-test");
void glHarnessDestroyWindow(int window);

// Reads the back buffer (call before swapping) of the current window.
GlPixels glHarnessReadBack();

// Writes pixels as PNG; false on failure.
bool glHarnessWritePng(const GlPixels &pixels, const std::string &path);

// Reads a PNG (any channel count) as RGB; false, with pixels empty, on failure.
bool glHarnessReadPng(const std::string &path, GlPixels &pixels);

// Directory for PNGs a reviewer may inspect: OPTICORA_TEST_OUTPUT or the system temp dir.
std::string glHarnessOutputDir();
