// A GLUT window with the control panel, wired the way the trainer wires it,
// for the end-to-end tests: every event that reaches the application and
// every change of the panel's values is printed on standard output.
// Its idle turn asks for a redisplay every time, as the trainer's tracking
// step does, so a scene that stops being drawn shows in the frame count.
//   key m: a message box; r: one from inside the next display turn, as the
//   exposure's results come; f: the frame count; x / z: hide / show the
//   panel; Escape: exit.

#include "optics/live_variables.h"
#include "panel/control_panel.h"
#include "platform/message_box.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int WINDOW_WIDTH = 640;
const int WINDOW_HEIGHT = 530;
int gFrames = 0;
int gIdleTurns = 0;
bool gBoxInDisplay = false;

void printViewport(const char *event)
{
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    std::printf("%s viewport %d %d %d %d\n", event, v[0], v[1], v[2], v[3]);
}

// The scene: grey window, green viewport.
void display()
{
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.0f, 0.8f, 0.0f);
    glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    if (gBoxInDisplay) {
        gBoxInDisplay = false;
        showMessageBox("The photography optical system of Denisyuk Hologram", "Results");
        std::printf("results box closed inside the display turn\n");
    }
    glutSwapBuffers();
    ++gFrames;
}

void reshape(int width, int height)
{
    autoSetViewport();
    std::printf("reshape %d %d\n", width, height);
    printViewport("reshape");
}

void keyboard(unsigned char key, int, int)
{
    std::printf("app key %d\n", key);
    switch (key) {
    case 27:
        std::exit(0);
    case 'm': {
        int frames = gFrames, turns = gIdleTurns;
        showMessageBox("Box text\nexposure value=88.0[\xce\xbcJ/cm2]", "Host caption");
        std::printf("box closed after %d frames and %d idle turns\n", gFrames - frames, gIdleTurns - turns);
        break;
    }
    case 'r':
        gBoxInDisplay = true;
        break;
    case 'f':
        std::printf("frames %d\n", gFrames);
        break;
    case 'x':
        hideControlPanel();
        glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
        printViewport("hide");
        break;
    case 'z':
        showControlPanel();
        autoSetViewport();
        printViewport("show");
        break;
    default:
        break;
    }
}

void special(int key, int, int)
{
    std::printf("app special %d\n", key);
}

void keyboardUp(unsigned char key, int, int)
{
    std::printf("app key up %d\n", key);
}

void specialUp(int key, int, int)
{
    std::printf("app special up %d\n", key);
}

void mouse(int button, int state, int x, int y)
{
    std::printf("app mouse %d %d %d %d\n", button, state, x, y);
}

std::string stateLine()
{
    char line[512];
    std::snprintf(line, sizeof line,
                  "state laserOn=%d label=\"%s\" shutter=%d ol1NA=%d ol2NA=%d objectiveNA=%.2f,%.2f "
                  "focal=%d,%d,%d method=%d model=%d color=%d panelText=\"%s\" shown=%d",
                  laserOn, laserButton.m_name, shutterRequested, ol1NA, ol2NA, objectiveNA[0], objectiveNA[1],
                  collimatorFocalLength[0], collimatorFocalLength[1], collimatorFocalLength[2], hologramMethod,
                  opticalModel, laserColor, panelText.c_str(), isControlPanelShown());
    return line;
}

// Prints the values whenever one changed.
void idle()
{
    static std::string last;
    std::string now = stateLine();
    if (now != last) {
        std::printf("%s\n", now.c_str());
        last = now;
    }
    ++gIdleTurns;
    glutPostRedisplay();
    usleep(5000);
}

// As the trainer does: the idle turn is registered directly while visible,
// bypassing the panel's dispatch.
void visibility(int state)
{
    glutIdleFunc(state == GLUT_VISIBLE ? idle : nullptr);
}

}  // namespace

int main(int argc, char **argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    int window = glutCreateWindow("Panel Host");
    glutDisplayFunc(display);
    glutVisibilityFunc(visibility);
    buildControlPanel(window, {display, reshape, keyboard, special, mouse, idle, nullptr, keyboardUp, specialUp});
    std::printf("panel width %d\n", controlPanelWidth());
    glutMainLoop();
    return 0;
}
