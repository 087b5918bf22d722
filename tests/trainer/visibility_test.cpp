#include "app/startup.h"
#include "markers/marker_table.h"
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

// Tracking turns counted (m_count) at each step of one run of GLUT's loop.
int gTurnsAt[4];

void step(int n)
{
    gTurnsAt[n] = gCameraParam.m_count;
    if (n == 3) {
        glutLeaveMainLoop();
        return;
    }
    visibilityChanged(n == 1 ? GLUT_NOT_VISIBLE : GLUT_VISIBLE);
    glutTimerFunc(300, step, n + 1);
}

TEST(TrainerVisibility, HiddenWindowStopsTrackingAndShowingResumesIt)
{
    int window = glHarnessCreateWindow(64, 48, "visibility-test");
    ASSERT_GT(window, 0);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    resetMarkerTable();
    // No video is open: each tracking turn counts itself, finds no frame and
    // sleeps 2 ms. Visible, then hidden, then visible again, 300 ms each.
    glutTimerFunc(0, step, 0);
    glutMainLoop();
    EXPECT_GT(gTurnsAt[1] - gTurnsAt[0], 5);
    EXPECT_EQ(gTurnsAt[2] - gTurnsAt[1], 0);
    EXPECT_GT(gTurnsAt[3] - gTurnsAt[2], 5);
}

}  // namespace
