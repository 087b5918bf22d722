// The panel docked in a real GLUT window: the viewport the scene gets with
// the panel shown, hidden by "GUI Hide" and shown again.

#include "optics/live_variables.h"
#include "panel/control_panel.h"
#include "panel/panel_callbacks.h"
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const int WIDTH = 640;
const int HEIGHT = 530;

int gReshapes = 0;
int gLastHeight = 0;

void reshape(int, int height)
{
    ++gReshapes;
    gLastHeight = height;
    autoSetViewport();
}

// The X server answers in its own time: a loaded machine may need more turns
// than an idle one, so pump until the reshapes stop coming (at most 3 s).
void pumpEvents()
{
    int seen = -1, quiet = 0;
    for (int turn = 0; turn < 300 && quiet < 20; ++turn) {
        glutMainLoopEvent();
        quiet = gReshapes == seen ? quiet + 1 : 0;
        seen = gReshapes;
        if (gReshapes == 0)
            quiet = 0;   // the first reshape is still due
        usleep(10000);
    }
}

// The window server answers a resize in its own time: a busy machine may
// need more than a few turns.
void pumpUntilReshaped(int height)
{
    for (int i = 0; i < 500 && gLastHeight != height; ++i) {
        glutMainLoopEvent();
        usleep(10000);
    }
    pumpEvents();
}

struct Viewport {
    GLint x, y, w, h;
};

Viewport viewport()
{
    Viewport v;
    glGetIntegerv(GL_VIEWPORT, &v.x);
    return v;
}

TEST(PanelWindow, DocksRightAndGuiHideGivesTheSceneTheWholeWindow)
{
    int window = glHarnessCreateWindow(WIDTH, HEIGHT, "panel-window-test");
    ASSERT_GT(window, 0);
    resetLiveVariables();
    buildControlPanel(window, {nullptr, reshape, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    glutReshapeWindow(WIDTH, HEIGHT + 10);
    pumpUntilReshaped(HEIGHT + 10);
    ASSERT_GT(gReshapes, 0) << "the reshape did not reach the application";
    ASSERT_EQ(glutGetWindow(), window) << "the panel left its own window current";

    const int panel = controlPanelWidth();
    EXPECT_GT(panel, 150);
    EXPECT_LT(panel, WIDTH / 2);
    EXPECT_TRUE(isControlPanelShown());
    Viewport shown = viewport();
    EXPECT_EQ(shown.x, 0);
    EXPECT_EQ(shown.y, 0);
    EXPECT_EQ(shown.w, WIDTH - panel);
    EXPECT_EQ(shown.h, HEIGHT + 10);

    onPanelControl(4);   // "GUI Hide"
    pumpEvents();
    EXPECT_FALSE(isControlPanelShown());
    Viewport hidden = viewport();
    EXPECT_EQ(hidden.w, WIDTH);
    EXPECT_EQ(hidden.h, HEIGHT + 10);

    // A reshape while hidden keeps the whole window for the scene.
    glutReshapeWindow(WIDTH, HEIGHT);
    pumpEvents();
    EXPECT_EQ(viewport().w, WIDTH);

    showControlPanel();   // key z: show, then the viewport left of the panel
    autoSetViewport();
    pumpEvents();
    EXPECT_TRUE(isControlPanelShown());
    EXPECT_EQ(viewport().w, WIDTH - panel);
    EXPECT_EQ(viewport().h, HEIGHT);
}

}  // namespace
