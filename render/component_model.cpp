#include "render/component_model.h"

#include <GL/gl.h>

#include "assets/mqo_draw.h"
#include "markers/marker_table.h"

namespace {
const double OBJECT_MODEL_LIFT = 18.0;   // mm: the mascot stands on its base
}

void applyComponentModelTransform(int index, double x, double y, double z, double angle)
{
    if (index == MK_OBJECT)
        glTranslated(x, y, z + OBJECT_MODEL_LIFT);
    else
        glTranslated(x, y, z);
    // Models are built with y up; the marker frame has z up.
    glRotated(90, 1, 0, 0);
    glRotated(angle, 0, 1, 0);
    if (index == MK_OBJECT)
        glRotated(-90, 0, 0, 1);
}

void drawComponentModel(int index, double x, double y, double z, double angle)
{
    glPushMatrix();
    applyComponentModelTransform(index, x, y, z, angle);
    mqoDrawModel(gMarkerObjects[index].m_model);
    glPopMatrix();
}
