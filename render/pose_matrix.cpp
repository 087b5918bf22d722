/*
 * Converts a marker pose and loads it over the current matrix, so callers push first.
 */
#include "render/pose_matrix.h"

#include <GL/gl.h>

#include "ar/gl.h"

void loadPoseMatrix(const double pose[3][4])
{
    double modelView[16];
    arglCameraViewRH(pose, modelView, 1.0);
    glLoadMatrixd(modelView);
}
