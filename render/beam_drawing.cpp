// The traced beams drawn over the video as translucent light.
//
// [SECTION] Colours and the ring
// [SECTION] Element kinds and angles
// [SECTION] Lines and cones
// [SECTION] Whole beams
// [SECTION] Drawing

#include "render/beam_drawing.h"

#include <GL/gl.h>
#include <cmath>

#include "optics/angles.h"
#include "optics/beam_path.h"
#include "optics/live_variables.h"
#include "render/beam_batch.h"

//-----------------------------------------------------------------------------
// [SECTION] Colours and the ring
//-----------------------------------------------------------------------------

namespace {

const double BEAM_HEIGHT = 60.0;          // mm above the table: the laser's output
const double TARGET_CONE_LENGTH = 300.0;  // mm of light shown spreading onto a target or past the last vertex
const double SHORT_OF_ELEMENT = 5.0;      // mm a cone stops before the next element
const double LINE_WIDTH_LIMIT = 10.0;     // a parallel beam this wide or wider is drawn as a cylinder
const double MIRROR_CONE_ALPHA = 0.4;     // steady, near where a spreading cone's fade ends (0.3)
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

// The colour laserColor 0 red, 1 green, 2 blue gives with this alpha; another
// value leaves colour as it is.
void laserColour(double alpha, double colour[4])
{
    if (laserColor < 0 || laserColor > 2)
        return;
    for (int k = 0; k < 3; k++)
        colour[k] = k == laserColor ? 1 : 0;
    colour[3] = alpha;
}

void setLaserColour(double alpha)
{
    double colour[4] = {0, 0, 0, 0};
    laserColour(alpha, colour);
    if (laserColor >= 0 && laserColor <= 2)
        beamBatchColour(colour[0], colour[1], colour[2], colour[3]);
}

//-----------------------------------------------------------------------------
// [SECTION] Element kinds and angles
//-----------------------------------------------------------------------------

bool isMirror(int element)
{
    return element == MK_MIRROR_1 || element == MK_MIRROR_2 || element == MK_MIRROR_3;
}

// Elements the light is shown spreading onto, after which nothing is drawn.
// Not the power meter: the trace reads the beam there and lets it go on
// unchanged (the checks and the dose see the light beyond it), so the beam
// is drawn on through it.
bool isTarget(int element)
{
    return element == MK_OBJECT || element == MK_HOLOGRAM_1 || element == MK_HOLOGRAM_2;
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

//-----------------------------------------------------------------------------
// [SECTION] Lines and cones
//-----------------------------------------------------------------------------

void addBeamLine(const double p1[3], const double p2[3], double width, double alpha)
{
    BeamFrame f;
    beamFrameIdentity(f);
    beamFrameTranslate(f, 0, 0, BEAM_HEIGHT);
    setLaserColour(alpha);
    beamBatchBegin(GL_LINES, width);
    beamBatchVertex(f, p1[0], p1[1], p1[2]);
    beamBatchVertex(f, p2[0], p2[1], p2[2]);
    beamBatchEnd();
}

// Slices of a cone whose colour changes by one step from slice to slice (the
// fade, or a steady alpha): drawn as one frustum, its colour interpolated from
// the first slice's to the last's.
struct ConePiece {
    int first, last;   // slices
    double firstColour[4], lastColour[4];
};

struct ConePieces {
    static const int MAX = 8;   // a fade and a steady run need two
    ConePiece piece[MAX];
    int count = 0;
    double step[4] = {0, 0, 0, 0};
};

// Slice j of this colour onto the last piece while it keeps the step (once
// the pieces are used up, whatever comes).
void addSliceColour(ConePieces &pieces, int j, const double colour[4])
{
    ConePiece *last = pieces.count > 0 ? &pieces.piece[pieces.count - 1] : nullptr;
    bool extends = last != nullptr;
    for (int k = 0; k < 4 && extends && last->last > last->first; k++)
        extends = std::fabs(colour[k] - last->lastColour[k] - pieces.step[k]) < 1e-9;
    if (extends || pieces.count == ConePieces::MAX) {
        for (int k = 0; k < 4; k++) {
            pieces.step[k] = colour[k] - last->lastColour[k];
            last->lastColour[k] = colour[k];
        }
        last->last = j;
        return;
    }
    ConePiece &piece = pieces.piece[pieces.count++];
    piece.first = piece.last = j;
    for (int k = 0; k < 4; k++)
        piece.firstColour[k] = piece.lastColour[k] = colour[k];
}

// The quads of one ring of a piece that face the eye.
void facingQuads(const BeamFrame &f, const double eye[3], double ra, double rb, double y0, double y1,
                 double growth, bool near[RING_STEPS - 1])
{
    for (int i = 0; i + 1 < RING_STEPS; i++) {
        const double su = RING.sinU[i] + RING.sinU[i + 1];
        const double cu = RING.cosU[i] + RING.cosU[i + 1];
        // Outward normal and centre of the quad, taken to the batch's frame.
        const double ln[3] = {su, growth * std::sqrt(su * su + cu * cu), cu};
        const double lc[3] = {(ra + rb) / 4 * su, (y0 + y1) / 2, (ra + rb) / 4 * cu};
        double facing = 0;
        for (int r = 0; r < 3; r++) {
            const double n = f.m[r][0] * ln[0] + f.m[r][1] * ln[1] + f.m[r][2] * ln[2];
            const double c = f.m[r][0] * lc[0] + f.m[r][1] * lc[1] + f.m[r][2] * lc[2] + f.m[r][3];
            facing += n * (eye[r] - c);
        }
        near[i] = facing >= 0;
    }
}

// Drawn one slice after another, each translucent slice of a cone blends
// where the eye sees the cone's surface: on the near side, and on the far side
// too where the far side's slice comes first, that is where the eye's ray runs
// against the beam. So the whole cone is drawn in two passes: the far-side
// quads clipped to the rays running against the beam, then the near-side quads.
void addConeQuads(const BeamFrame &f, const ConePieces &pieces, double r0, double growth, bool nearSide)
{
    const int QUADS = RING_STEPS - 1;
    double eye[3];
    beamBatchEye(eye);
    beamBatchBegin(GL_QUADS, 0);
    for (int p = 0; p < pieces.count; p++) {
        const ConePiece &piece = pieces.piece[p];
        const double y0 = -piece.first, y1 = -(piece.last + 1);
        const double ra = r0 + piece.first * growth, rb = r0 + (piece.last + 1) * growth;
        bool near[QUADS];
        facingQuads(f, eye, ra, rb, y0, y1, growth, near);
        for (int i = 0; i < QUADS; i++) {
            if (near[i] != nearSide)
                continue;
            const int corners[4][2] = {{i, 0}, {i + 1, 0}, {i + 1, 1}, {i, 1}};
            for (const auto &corner : corners) {
                const double *colour = corner[1] ? piece.lastColour : piece.firstColour;
                const double radius = corner[1] ? rb : ra;
                beamBatchColour(colour[0], colour[1], colour[2], colour[3]);
                beamBatchVertex(f, radius * RING.sinU[corner[0]], corner[1] ? y1 : y0, radius * RING.cosU[corner[0]]);
            }
        }
    }
    beamBatchEnd();
}

double addBeamCone(double alpha, double r0, double length, double na, const double p[3], double theta)
{
    const int slices = static_cast<int>(length);
    const double growth = std::tan(std::asin(na));
    BeamFrame f;
    beamFrameIdentity(f);
    beamFrameTranslate(f, p[0], p[1], p[2]);
    beamFrameTranslate(f, 0, 0, BEAM_HEIGHT);
    beamFrameRotate(f, 180, 1, 0, 0);
    beamFrameRotate(f, -theta, 0, 0, 1);

    // The half turn about x leaves local -y along the beam: slice j reaches
    // from y = -j to y = -(j + 1), its radius growing by growth.
    ConePieces pieces;
    double colour[4] = {1, 0, 0, 1};
    double r = r0;
    for (int j = 0; j < slices - 1; j++) {
        if (alpha > 0.3)
            alpha -= 0.015;
        else
            alpha = 0.26;
        laserColour(alpha, colour);
        addSliceColour(pieces, j, colour);
        r += growth;
    }
    if (pieces.count > 0) {
        double eye[3];
        beamBatchEye(eye);
        // Keeps the points whose ray from the eye runs against the beam.
        const double beam[3] = {-f.m[0][1], -f.m[1][1], -f.m[2][1]};
        const double plane[4] = {-beam[0], -beam[1], -beam[2], beam[0] * eye[0] + beam[1] * eye[1] + beam[2] * eye[2]};
        beamBatchClip(plane);
        addConeQuads(f, pieces, r0, growth, false);
        beamBatchClip(nullptr);
        addConeQuads(f, pieces, r0, growth, true);
    }
    beamBatchColour(1, 1, 1, 1);
    return r;
}

void addMirrorCone(double r0, double spread, double length, double cutDepth, double startCut, double endCut,
                   const double p[3], double theta)
{
    setLaserColour(MIRROR_CONE_ALPHA);
    BeamFrame f;
    beamFrameIdentity(f);
    beamFrameTranslate(f, p[0], p[1], p[2]);
    beamFrameTranslate(f, 0, MIRROR_CONE_LIFT, BEAM_HEIGHT);
    beamFrameRotate(f, theta, 0, 0, 1);
    const double re = r0 + spread * length;
    const double startShear = std::sin(2 * startCut * RAD_PER_DEG) * std::fabs(cutDepth);
    const double endShear = std::sin(2 * endCut * RAD_PER_DEG) * std::fabs(cutDepth);
    beamBatchBegin(GL_TRIANGLE_STRIP, 0);
    for (int i = 0; i < RING_STEPS; i++) {
        const double su = RING.sinU[i];
        const double cu = RING.cosU[i];
        if (startCut != 0) {
            beamBatchVertex(f, r0 * su, -startShear * su, r0 * cu);
            beamBatchVertex(f, re * su, length, re * cu);
        }
        if (endCut != 0) {
            beamBatchVertex(f, r0 * su, 0, r0 * cu);
            beamBatchVertex(f, re * su, length - endShear * su, re * cu);
        }
    }
    beamBatchEnd();
}

//-----------------------------------------------------------------------------
// [SECTION] Whole beams
//-----------------------------------------------------------------------------

// The light from the last vertex on to the beam head.
void addBeamTail(const BeamPath &path)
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
        addBeamLine(last.position, head.position, last.width, last.intensity);
        return;
    }
    if (isMirror(head.element) && n >= 2) {
        const double mirrorAngle = elementTable[head.element].angle;
        const double c = mirrorCutDepth(relativeAngle(mirrorAngle, path.directionAt[n - 2]));
        addMirrorCone(last.width, path.spread, TARGET_CONE_LENGTH, c, mirrorAngle - theta, 0, last.position,
                      theta);
    } else {
        addBeamCone(last.intensity, last.width, TARGET_CONE_LENGTH, path.spread, last.position, theta);
    }
}

// The pieces of beam b, up to where its light ends.
void addBeam(int b)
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
            addBeamLine(p, q, w, from.intensity);
        } else if (isMirror(e)) {
            const double mirrorAngle = elementTable[e].angle;
            const double c = mirrorCutDepth(relativeAngle(mirrorAngle, from.direction));
            addMirrorCone(w, s, planarDistance(p, q), c, 0, mirrorAngle - theta, p, theta);
        } else if (isTarget(e)) {
            addBeamCone(from.intensity, w, TARGET_CONE_LENGTH, s, p, theta);
            return;
        } else {
            addBeamCone(from.intensity, w, planarDistance(p, q) - SHORT_OF_ELEMENT, s, p, theta);
        }
    }
    addBeamTail(path);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------

void drawBeam(int b)
{
    beamBatchStart();
    addBeam(b);
    beamBatchDraw();
}

void drawBeamLine(const double p1[3], const double p2[3], double width, double alpha)
{
    beamBatchStart();
    addBeamLine(p1, p2, width, alpha);
    beamBatchDraw();
}

double drawBeamCone(double alpha, double r0, double length, double na, const double p[3],
                    double theta)
{
    beamBatchStart();
    const double r = addBeamCone(alpha, r0, length, na, p, theta);
    beamBatchDraw();
    return r;
}

void drawMirrorCone(double r0, double spread, double length, double cutDepth, double startCut,
                    double endCut, const double p[3], double theta)
{
    beamBatchStart();
    addMirrorCone(r0, spread, length, cutDepth, startCut, endCut, p, theta);
    beamBatchDraw();
}

void drawConeSlice(double farRadius, double nearRadius, double length)
{
    BeamFrame f;
    beamFrameIdentity(f);
    beamBatchStart();
    beamBatchBegin(GL_QUAD_STRIP, 0);
    for (int i = 0; i < RING_STEPS; i++) {
        beamBatchVertex(f, farRadius * RING.sinU[i], length, farRadius * RING.cosU[i]);
        beamBatchVertex(f, nearRadius * RING.sinU[i], 0, nearRadius * RING.cosU[i]);
    }
    beamBatchEnd();
    beamBatchDraw();
}
