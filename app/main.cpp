#include <GL/freeglut.h>
#include <cstdlib>

namespace {

const int WINDOW_WIDTH = 640;
const int WINDOW_HEIGHT = 480 + 50;

void displayFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void keyEvent(unsigned char key, int, int)
{
    if (key == 0x1b)
        std::exit(0);
}

}  // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutCreateWindow("Opticora");
    glShadeModel(GL_SMOOTH);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glutKeyboardFunc(keyEvent);
    glutDisplayFunc(displayFrame);
    glutMainLoop();
    return 0;
}
