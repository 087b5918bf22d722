#include "render/reconstructed_image.h"

#include <GL/gl.h>
#include <cmath>

#include "assets/mqo_draw.h"
#include "evaluation/fringes.h"
#include "evaluation/setup_evaluation.h"
#include "markers/marker_table.h"
#include "optics/angles.h"
#include "optics/beam_path.h"

namespace {

const double REPRODUCTION_ANGLE = 142.0;   // degrees; the exposure results read it back
const double MIN_IMAGE_WIDTH = 5.0;        // mm: a narrower beam lights too little of the plate
// The image forms only for light arriving from behind the plate's facing.
const double BEHIND_BELOW = -173.0;
const double BEHIND_ABOVE = 97.0;

bool holdsRecording(const FringeRecord &r)
{
    return r.leftDiffractionAngle != 0 || r.rightDiffractionAngle != 0;
}

bool isRecordedPlate(int element)
{
    return (element == MK_HOLOGRAM_1 && holdsRecording(masterFringes)) ||
           (element == MK_HOLOGRAM_2 && holdsRecording(transferFringes));
}

}  // namespace

void drawReconstructedImages()
{
    for (const BeamPath &path : beamPaths) {
        for (int k = 0; k < path.vertexCount; k++) {
            const int plate = path.elementAt[k];
            if (!isRecordedPlate(plate))
                continue;
            if (path.stateAt[k].width > MIN_IMAGE_WIDTH) {
                const OpticalElement &e = elementTable[plate];
                const double position[3] = {e.x, e.y, e.z};
                drawReconstructedImage(gMarkerObjects[MK_OBJECT].m_model, position,
                                       gMarkerObjects[plate].m_laserRel.meanAngle,
                                       path.directionAt[k]);
            }
            break;
        }
    }
}

void drawReconstructedImage(const MqoModel *model, const double platePosition[3],
                            double plateAngle, const double direction[3])
{
    masterFringes.reproductionAngle = REPRODUCTION_ANGLE;
    const double r = relativeAngle(plateAngle, direction);
    if (!(r < BEHIND_BELOW || r > BEHIND_ABOVE))
        return;
    double point[3];
    reconstructImagePoint(platePosition, plateAngle, direction, point);
    // A spacing of zero, or one below half the wavelength, diffracts no ray:
    // there is no image point to draw at.
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]))
        return;
    const double phi =
        directionAngle(point[0] - platePosition[0], point[1] - platePosition[1]) +
        masterFringes.imageAngle;
    glPushMatrix();
    glTranslated(point[0], point[1], point[2]);
    glRotated(90, 1, 0, 0);
    glRotated(phi - 180, 0, 1, 0);
    glRotated(-90, 0, 0, 1);
    mqoDrawModel(model);
    glPopMatrix();
}
