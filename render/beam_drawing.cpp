#include "render/beam_drawing.h"

#include <GL/gl.h>
#include <cmath>

#include "optics/angles.h"
#include "optics/beam_path.h"
#include "optics/live_variables.h"

namespace {

const double BEAM_HEIGHT = 60.0;          // mm above the table: the laser's output
const double TARGET_CONE_LENGTH = 300.0;  // mm of light shown spreading onto a target or past the last vertex
const double SHORT_OF_ELEMENT = 5.0;      // mm a cone stops before the next element
const double LINE_WIDTH_LIMIT = 10.0;     // a parallel beam this wide or wider is drawn as a cylinder
const double METER_STOP_WIDTH = 15.0;     // a beam narrower than this ends at the power meter
const double MIRROR_CONE_ALPHA = 0.4;
const double MIRROR_CONE_LIFT = 5.0;      // mm along the laser frame's y

// The 31 directions around a slice, 0, 12, ..., 360 degrees.
const int RING_STEPS = 31;
struct Ring {
    double sinU[RING_STEPS];
    double cosU[RING_STEPS];
};

Ring makeRing()
{
    Ring ring;
    for (int i = 0; i < RING_STEPS; i++) {
        ring.sinU[i] = std::sin(12.0 * i * RAD_PER_DEG);
        ring.cosU[i] = std::cos(12.0 * i * RAD_PER_DEG);
    }
    return ring;
}

const Ring RING = makeRing();

// Colours of laserColor 0 red, 1 green, 2 blue; another value sets none.
void setLaserColour(double alpha)
{
    switch (laserColor) {
    case 0:
        glColor4d(1, 0, 0, alpha);
        break;
    case 1:
        glColor4d(0, 1, 0, alpha);
        break;
    case 2:
        glColor4d(0, 0, 1, alpha);
        break;
    default:
        break;
    }
}

void beginTranslucent()
{
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void endTranslucent()
{
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

bool isMirror(int element)
{
    return element == MK_MIRROR_1 || element == MK_MIRROR_2 || element == MK_MIRROR_3;
}

// Elements the light is shown spreading onto, after which nothing is drawn.
bool isTarget(int element)
{
    return element == MK_OBJECT || element == MK_HOLOGRAM_1 || element == MK_HOLOGRAM_2 ||
           element == MK_POWER_METER;
}

// How deep the cone's face is cut along a mirror met at relative angle r.
double mirrorCutDepth(double r)
{
    return r > 0 ? mirrorAperture * (1 - r / 90) : mirrorAperture * (-1 - r / 90);
}

double directionAngleOf(const double d[3])
{
    return directionAngle(d[0], d[1]);
}

// The light from the last vertex on to the beam head.
void drawBeamTail(const BeamPath &path)
{
    const int n = path.vertexCount;
    const BeamState &last = path.stateAt[n - 1];
    const BeamState &head = path.state;
    // A head that never left the last vertex was stopped there (by the slab,
    // or at the step limit): no light goes on beyond it.
    if (planarDistance(last.position, head.position) == 0)
        return;
    const double theta = directionAngleOf(head.direction);
    if (path.spread == 0) {
        drawBeamLine(last.position, head.position, last.width, last.intensity);
        return;
    }
    if (isMirror(head.element) && n >= 2) {
        const double mirrorAngle = elementTable[head.element].angle;
        const double c = mirrorCutDepth(relativeAngle(mirrorAngle, path.directionAt[n - 2]));
        drawMirrorCone(last.width, path.spread, TARGET_CONE_LENGTH, c, mirrorAngle - theta, 0,
                       last.position, theta);
    } else {
        drawBeamCone(last.intensity, last.width, TARGET_CONE_LENGTH, path.spread, last.position,
                     theta);
    }
}

}  // namespace

void drawBeam(int b)
{
    const BeamPath &path = beamPaths[b];
    const int n = path.vertexCount;
    if (n < 1)
        return;
    for (int k = 1; k < n; k++) {
        const BeamState &from = path.stateAt[k - 1];
        const double *p = from.position;
        const double *q = path.stateAt[k].position;
        const double w = from.width;
        const double s = path.spreadAt[k - 1];
        const int e = path.elementAt[k];
        const double theta = directionAngleOf(from.direction);
        if (s == 0 && w < LINE_WIDTH_LIMIT) {
            drawBeamLine(p, q, w, from.intensity);
        } else if (isMirror(e)) {
            const double mirrorAngle = elementTable[e].angle;
            const double c = mirrorCutDepth(relativeAngle(mirrorAngle, from.direction));
            drawMirrorCone(w, s, planarDistance(p, q), c, 0, mirrorAngle - theta, p, theta);
        } else if (isTarget(e)) {
            drawBeamCone(from.intensity, w, TARGET_CONE_LENGTH, s, p, theta);
            return;
        } else {
            drawBeamCone(from.intensity, w, planarDistance(p, q) - SHORT_OF_ELEMENT, s, p, theta);
        }
        if (path.stateAt[k].width < METER_STOP_WIDTH && e == MK_POWER_METER)
            return;
    }
    drawBeamTail(path);
}

void drawBeamLine(const double p1[3], const double p2[3], double width, double alpha)
{
    beginTranslucent();
    glPushMatrix();
    glLineWidth(static_cast<GLfloat>(width));
    setLaserColour(alpha);
    glTranslated(0, 0, BEAM_HEIGHT);
    glBegin(GL_LINES);
    glVertex3dv(p1);
    glVertex3dv(p2);
    glEnd();
    glPopMatrix();
    endTranslucent();
}

double drawBeamCone(double alpha, double r0, double length, double na, const double p[3],
                    double theta)
{
    beginTranslucent();
    const int slices = static_cast<int>(length);
    const double growth = std::tan(std::asin(na));
    double r = r0;
    glPushMatrix();
    glTranslated(p[0], p[1], p[2]);
    glTranslated(0, 0, BEAM_HEIGHT);
    glColor4d(1, 0, 0, 1);
    glRotated(180, 1, 0, 0);
    glRotated(-theta, 0, 0, 1);
    for (int j = 0; j < slices - 1; j++) {
        if (alpha > 0.3)
            alpha -= 0.015;
        else
            alpha = 0.26;
        setLaserColour(alpha);
        // The half turn about x leaves local -y along the beam, so each slice
        // is placed one millimetre further and its y = 1 end is the near one.
        glTranslated(0, -1, 0);
        drawConeSlice(r, r + growth, 1);
        r += growth;
    }
    glColor4d(1, 1, 1, 1);
    glPopMatrix();
    endTranslucent();
    return r;
}

void drawMirrorCone(double r0, double spread, double length, double cutDepth, double startCut,
                    double endCut, const double p[3], double theta)
{
    beginTranslucent();
    glPushMatrix();
    setLaserColour(MIRROR_CONE_ALPHA);
    glTranslated(p[0], p[1], p[2]);
    glTranslated(0, MIRROR_CONE_LIFT, BEAM_HEIGHT);
    glRotated(theta, 0, 0, 1);
    const double re = r0 + spread * length;
    const double startShear = std::sin(2 * startCut * RAD_PER_DEG) * std::fabs(cutDepth);
    const double endShear = std::sin(2 * endCut * RAD_PER_DEG) * std::fabs(cutDepth);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < RING_STEPS; i++) {
        const double su = RING.sinU[i];
        const double cu = RING.cosU[i];
        glNormal3d(su, 0, cu);
        if (startCut != 0) {
            glVertex3d(r0 * su, -startShear * su, r0 * cu);
            glVertex3d(re * su, length, re * cu);
        }
        if (endCut != 0) {
            glVertex3d(r0 * su, 0, r0 * cu);
            glVertex3d(re * su, length - endShear * su, re * cu);
        }
        glNormal3d(su, 0, cu);
    }
    glEnd();
    glPopMatrix();
    endTranslucent();
}

void drawConeSlice(double farRadius, double nearRadius, double length)
{
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < RING_STEPS; i++) {
        const double su = RING.sinU[i];
        const double cu = RING.cosU[i];
        glNormal3d(su, 0, cu);
        glVertex3d(farRadius * su, length, farRadius * cu);
        glVertex3d(nearRadius * su, 0, nearRadius * cu);
    }
    glEnd();
}
