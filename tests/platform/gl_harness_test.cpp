/*
 * Checks the drawing harness and the lookup of GL extension functions against a real window. One
 * test clears to a known colour, reads the pixels back and writes them as a PNG. Each test creates
 * its window first, since GL calls need a current context, and destroys it at the end.
 */
#include "platform/gl_proc.h"
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

TEST(GlHarness, ClearedWindowReadsBackItsColour)
{
    int window = glHarnessCreateWindow(64, 48);
    ASSERT_GT(window, 0);
    glClearColor(0.5f, 0.25f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GlPixels pixels = glHarnessReadBack();
    ASSERT_EQ(pixels.width, 64);
    ASSERT_EQ(pixels.height, 48);
    EXPECT_TRUE(glHarnessWritePng(pixels, glHarnessOutputDir() + "/gl_harness_clear.png"));
    for (int y : {0, 23, 47})
        for (int x : {0, 31, 63}) {
            const unsigned char *p = pixels.at(x, y);
            // With 8 bits a channel, 0.5 becomes 127.5 and 0.25 becomes 63.75, so rounding may go
            // either way; 1.0 is exactly 255.
            EXPECT_NEAR(p[0], 128, 1);
            EXPECT_NEAR(p[1], 64, 1);
            EXPECT_EQ(p[2], 255);
        }
    glHarnessDestroyWindow(window);
}

TEST(GlProcAddress, KnownExtensionsOnlyAndNeverMesaStubs)
{
    int window = glHarnessCreateWindow(16, 16);
    ASSERT_GT(window, 0);
    EXPECT_EQ(getGLProcAddress("glNoSuchFunctionARB"), nullptr);
    EXPECT_EQ(getGLProcAddress(nullptr), nullptr);
    EXPECT_FALSE(hasGLExtension("GL_ARB_vertex_buffer"));   // a prefix is not the extension
    if (hasGLExtension("GL_ARB_vertex_buffer_object")) {
        EXPECT_NE(getGLProcAddress("glGenBuffersARB"), nullptr);
        EXPECT_NE(getGLProcAddress("glBindBufferARB"), nullptr);
    } else {
        // A GL library may return a pointer even for a function it does not support, so the lookup
        // must give null here.
        EXPECT_EQ(getGLProcAddress("glGenBuffersARB"), nullptr);
    }
    glHarnessDestroyWindow(window);
}

}  // namespace
