/*
 * Opens and closes freeglut windows for tests, copies the current window's back buffer into an RGB
 * image, and reads or writes such images as PNG. A test creates a window, draws, reads back before
 * swapping, and then destroys the window.
 */
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <cstdlib>
#include <stb_image.h>
#include <stb_image_write.h>

int glHarnessCreateWindow(int width, int height, const char *title)
{
    // Asked of freeglut, not remembered: a test that leaves glutMainLoop
    // (GLUT_ACTION_GLUTMAINLOOP_RETURNS) has freeglut deinitialise itself.
    if (!glutGet(GLUT_INIT_STATE)) {
        int argc = 1;
        char name[] = "gl-test";
        char *argv[] = {name, nullptr};
        glutInit(&argc, argv);
        // By default freeglut exits the process when a window is closed, which would end the test
        // run.
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    }
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(width, height);
    int window = glutCreateWindow(title);
    if (window <= 0)
        return 0;
    // freeglut stops with an error when it processes a window that has no display callback, so an
    // empty one is set before any events run.
    glutDisplayFunc([] {});
    glViewport(0, 0, width, height);
    // Let the window map so the back buffer has its final size.
    for (int i = 0; i < 5; i++)
        glutMainLoopEvent();
    return window;
}

void glHarnessDestroyWindow(int window)
{
    if (window > 0) {
        glutDestroyWindow(window);
        // glutDestroyWindow only queues the window; the next event pass really closes it.
        glutMainLoopEvent();
    }
}

GlPixels glHarnessReadBack()
{
    GlPixels pixels;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    pixels.width = glutGet(GLUT_WINDOW_WIDTH);
    pixels.height = glutGet(GLUT_WINDOW_HEIGHT);
    std::vector<unsigned char> bottomUp(static_cast<size_t>(pixels.width) * pixels.height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    // GL pads rows to 4 bytes by default: a width of 5 would take 16 bytes a row instead of 15 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    pixels.rgb.resize(bottomUp.size());
    size_t row = static_cast<size_t>(pixels.width) * 3;
    // GL delivers the bottom row first. With a height of 3, output row 0 is copied from source row
    // 2.
    for (int y = 0; y < pixels.height; y++)
        std::copy(bottomUp.begin() + (pixels.height - 1 - y) * row, bottomUp.begin() + (pixels.height - y) * row,
                  pixels.rgb.begin() + y * row);
    return pixels;
}

bool glHarnessWritePng(const GlPixels &pixels, const std::string &path)
{
    return stbi_write_png(path.c_str(), pixels.width, pixels.height, 3, pixels.rgb.data(), pixels.width * 3) != 0;
}

bool glHarnessReadPng(const std::string &path, GlPixels &pixels)
{
    pixels = GlPixels();
    int channels = 0;
    unsigned char *data = stbi_load(path.c_str(), &pixels.width, &pixels.height, &channels, 3);
    if (!data) {
        pixels = GlPixels();
        return false;
    }
    pixels.rgb.assign(data, data + static_cast<size_t>(pixels.width) * pixels.height * 3);
    stbi_image_free(data);
    return true;
}

std::string glHarnessOutputDir()
{
    const char *dir = std::getenv("OPTICORA_TEST_OUTPUT");
    // A variable that is set but empty counts as unset.
    if (dir && *dir)
        return dir;
    const char *tmp = std::getenv("TMPDIR");
    return (tmp && *tmp) ? tmp : "/tmp";
}
