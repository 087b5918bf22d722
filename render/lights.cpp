/*
 * Copies a constant table of light settings into OpenGL's fixed-function state, one light per
 * pass.
 */
#include "render/lights.h"

#include <GL/gl.h>

namespace {

struct SceneLight {
    GLenum light;
    GLfloat position[4];
    GLfloat ambient[4];
    GLfloat diffuse[4];
};

const SceneLight SCENE_LIGHTS[] = {
    {GL_LIGHT0, {0.0f, 20.0f, 50.0f, 0.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}},
    {GL_LIGHT1, {-10.0f, 20.0f, 10.0f, 0.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}},
};

}  // namespace

void applyLights()
{
    for (const SceneLight &l : SCENE_LIGHTS) {
        // GL transforms the position by the model-view matrix at this call, so later matrix
        // changes do not move the light.
        glLightfv(l.light, GL_POSITION, l.position);
        glLightfv(l.light, GL_AMBIENT, l.ambient);
        glLightfv(l.light, GL_DIFFUSE, l.diffuse);
    }
}
