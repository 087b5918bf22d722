#pragma once
// Beam pieces gathered into one vertex array and drawn with one call per run
// of pieces of the same primitive and line width, in the order they were
// added (the order in which translucent light blends). Each vertex goes through
// its piece's own frame, built as the GL matrix calls would build it, so the
// caller's model-view (the laser marker's pose) is applied once, by GL.

// Row-major affine transform of a piece.
struct BeamFrame {
    double m[3][4];
};

void beamFrameIdentity(BeamFrame &f);
// f = f * translation, as glTranslated.
void beamFrameTranslate(BeamFrame &f, double x, double y, double z);
// f = f * rotation by angle degrees about (x, y, z), as glRotated.
void beamFrameRotate(BeamFrame &f, double angle, double x, double y, double z);

// Empties the batch; the colour in effect starts as GL's current colour, the
// clip plane as none. Takes the eye's place in the current model-view frame.
void beamBatchStart();
// Where the eye is, in the frame the batch is drawn in (as at beamBatchStart).
void beamBatchEye(double eye[3]);
// The clip plane (a, b, c, d) of the primitives that follow, in that frame:
// only points with a x + b y + c z + d >= 0 are drawn; nullptr for none.
void beamBatchClip(const double plane[4]);
// The colour of the vertices that follow, as glColor4d.
void beamBatchColour(double r, double g, double b, double a);
// A primitive (GL_LINES, GL_QUADS, GL_QUAD_STRIP or GL_TRIANGLE_STRIP) drawn
// with this line width (lines only).
void beamBatchBegin(unsigned mode, double lineWidth);
void beamBatchVertex(const BeamFrame &f, double x, double y, double z);
void beamBatchEnd();
// Draws what was gathered, unlit and blended by alpha, then leaves lighting on,
// blending off and the last colour current. Draws and changes nothing when no
// piece has a vertex.
void beamBatchDraw();

// Tests: the batch empty and every setting at its start value (no GL call).
void resetBeamBatch();
