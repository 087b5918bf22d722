// Beam pieces gathered into one vertex array and drawn in runs.
//
// [SECTION] Batch state
// [SECTION] Beam frames - the matrix a piece's vertices are placed with
// [SECTION] Filling and drawing the batch

#include "render/beam_batch.h"

#include <algorithm>

#include <GL/gl.h>
#include <cmath>
#include <vector>

#include "optics/angles.h"

//-----------------------------------------------------------------------------
// [SECTION] Batch state
//-----------------------------------------------------------------------------

namespace {

// Position and colour lie interleaved, and sizeof(BeamVertex) is the stride given to GL. The
// position has already been through its piece's frame.
struct BeamVertex {
    GLfloat position[3];
    GLfloat colour[4];
};

// A run of primitives drawn by one call.
struct BeamRun {
    GLenum mode;
    GLfloat lineWidth;
    bool clipped;
    GLdouble plane[4];
    // Index into gFirsts and gCounts, not into the vertices.
    size_t firstPrimitive;
    size_t primitiveCount;

    bool drawsLike(GLenum m, GLfloat width, bool clip, const GLdouble p[4]) const
    {
        if (mode != m || lineWidth != width || clipped != clip)
            return false;
        // The plane matters only when clipping is on, so unclipped pieces share a run whatever
        // plane they carry.
        return !clip || (plane[0] == p[0] && plane[1] == p[1] && plane[2] == p[2] && plane[3] == p[3]);
    }
};

// Kept between frames, so that after the first frames nothing is allocated.
std::vector<BeamVertex> gVertices;
// Runs parallel to gCounts, one entry per primitive: its first vertex in gVertices and its number
// of vertices. Two separate lines give firsts 0, 2 and counts 2, 2.
std::vector<GLint> gFirsts;
std::vector<GLsizei> gCounts;
std::vector<BeamRun> gRuns;
GLfloat gColour[4] = {1, 1, 1, 1};
GLenum gMode = GL_LINES;
GLfloat gLineWidth = 1;
size_t gPrimitiveStart = 0;
bool gClipped = false;
GLdouble gPlane[4] = {0, 0, 0, 0};
double gEye[3] = {0, 0, 0};

// The point the model-view m (column-major) takes to the eye, the origin.
void eyeOf(const GLdouble m[16], double eye[3])
{
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], k = m[10];
    // The cofactors already transposed, so that dividing by the determinant gives the inverse of
    // the upper 3x3 part. The eye is minus that inverse times the translation: a view moved by (0,
    // 0, -500) without rotation has its eye at (0, 0, 500).
    const double co[3][3] = {
        {e * k - f * h, c * h - b * k, b * f - c * e},
        {f * g - d * k, a * k - c * g, c * d - a * f},
        {d * h - e * g, b * g - a * h, a * e - b * d},
    };
    const double det = a * co[0][0] + b * co[1][0] + c * co[2][0];
    const double t[3] = {m[12], m[13], m[14]};
    // A matrix that cannot be inverted puts the eye at the origin instead of dividing by zero.
    for (int r = 0; r < 3; r++)
        eye[r] = det == 0 ? 0 : -(co[r][0] * t[0] + co[r][1] * t[1] + co[r][2] * t[2]) / det;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Beam frames
//-----------------------------------------------------------------------------

void beamFrameIdentity(BeamFrame &f)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            f.m[r][c] = r == c ? 1 : 0;
}

void beamFrameTranslate(BeamFrame &f, double x, double y, double z)
{
    // The offset goes through the frame's present axes, so order matters: after a 90 degree turn
    // about z, moving by (10, 0, 0) adds 10 to the y offset.
    for (int r = 0; r < 3; r++)
        f.m[r][3] += f.m[r][0] * x + f.m[r][1] * y + f.m[r][2] * z;
}

void beamFrameRotate(BeamFrame &f, double angle, double x, double y, double z)
{
    // The rotation formula below needs a unit axis; an axis of zero length has no direction and
    // leaves the frame unchanged.
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return;
    x /= length;
    y /= length;
    z /= length;
    const double s = std::sin(angle * RAD_PER_DEG);
    const double c = std::cos(angle * RAD_PER_DEG);
    const double t = 1 - c;
    const double rot[3][3] = {
        {t * x * x + c, t * x * y - s * z, t * x * z + s * y},
        {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
        {t * x * z - s * y, t * y * z + s * x, t * z * z + c},
    };
    for (int r = 0; r < 3; r++) {
        // Each new element needs all three old ones of its row, so the row is built aside before
        // it is stored. Column 3, the offset, stays as it is because the turn is about the piece's
        // own origin.
        double row[3];
        for (int k = 0; k < 3; k++)
            row[k] = f.m[r][0] * rot[0][k] + f.m[r][1] * rot[1][k] + f.m[r][2] * rot[2][k];
        for (int k = 0; k < 3; k++)
            f.m[r][k] = row[k];
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Filling and drawing the batch
//-----------------------------------------------------------------------------

void beamBatchStart()
{
    gVertices.clear();
    gFirsts.clear();
    gCounts.clear();
    gRuns.clear();
    gClipped = false;
    glGetFloatv(GL_CURRENT_COLOR, gColour);
    GLdouble modelView[16];
    // The caller's model-view must be set before this call and still be the same at beamBatchDraw,
    // or the eye and the drawn vertices belong to different frames.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    eyeOf(modelView, gEye);
}

void beamBatchEye(double eye[3])
{
    for (int i = 0; i < 3; i++)
        eye[i] = gEye[i];
}

void beamBatchClip(const double plane[4])
{
    // Takes effect at beamBatchEnd, which records the clip state for the whole primitive; change
    // it between primitives, not inside one.
    gClipped = plane != nullptr;
    for (int i = 0; i < 4; i++)
        gPlane[i] = plane ? plane[i] : 0;
}

void beamBatchColour(double r, double g, double b, double a)
{
    // Copied into each vertex as it is added, so a change inside a primitive makes GL blend the
    // colours across it under smooth shading.
    gColour[0] = static_cast<GLfloat>(r);
    gColour[1] = static_cast<GLfloat>(g);
    gColour[2] = static_cast<GLfloat>(b);
    gColour[3] = static_cast<GLfloat>(a);
}

void beamBatchBegin(unsigned mode, double lineWidth)
{
    gMode = mode;
    // Other modes store 0, so that a width they don't use cannot split their runs.
    gLineWidth = mode == GL_LINES ? static_cast<GLfloat>(lineWidth) : 0;
    gPrimitiveStart = gVertices.size();
}

void beamBatchVertex(const BeamFrame &f, double x, double y, double z)
{
    BeamVertex v;
    for (int r = 0; r < 3; r++)
        v.position[r] = static_cast<GLfloat>(f.m[r][0] * x + f.m[r][1] * y + f.m[r][2] * z + f.m[r][3]);
    for (int k = 0; k < 4; k++)
        v.colour[k] = gColour[k];
    gVertices.push_back(v);
}

void beamBatchEnd()
{
    // A primitive without vertices is dropped here, so a recorded run has at least one vertex
    // behind it.
    const size_t count = gVertices.size() - gPrimitiveStart;
    if (count == 0)
        return;
    // Only the last run is tried, which keeps the drawing order: lines, quads, then lines again
    // make three runs, not two.
    if (gRuns.empty() || !gRuns.back().drawsLike(gMode, gLineWidth, gClipped, gPlane))
        gRuns.push_back({gMode, gLineWidth, gClipped, {gPlane[0], gPlane[1], gPlane[2], gPlane[3]}, gFirsts.size(), 0});
    gRuns.back().primitiveCount++;
    gFirsts.push_back(static_cast<GLint>(gPrimitiveStart));
    gCounts.push_back(static_cast<GLsizei>(count));
}

void beamBatchDraw()
{
    // Also keeps gVertices[0] below from being read on an empty vector. Drawing does not empty the
    // batch; the pieces stay until the next beamBatchStart.
    if (gRuns.empty())
        return;
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Saves the caller's array pointers and switches, restored by the pop after the loop. Normal
    // and texture arrays are turned off because GL would otherwise read them through whatever
    // pointers were left set.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(BeamVertex), gVertices[0].position);
    glColorPointer(4, GL_FLOAT, sizeof(BeamVertex), gVertices[0].colour);
    for (const BeamRun &run : gRuns) {
        // The other modes hold width 0, which glLineWidth rejects as an invalid value.
        if (run.mode == GL_LINES)
            glLineWidth(run.lineWidth);
        if (run.clipped) {
            // GL takes the plane through the model-view current at this call, so it is given in
            // the same frame as the vertices.
            glClipPlane(GL_CLIP_PLANE0, run.plane);
            glEnable(GL_CLIP_PLANE0);
        }
        // GL reads the vertices straight from gVertices, so the vector must not change between
        // setting the pointers and this call.
        glMultiDrawArrays(run.mode, &gFirsts[run.firstPrimitive], &gCounts[run.firstPrimitive],
                          static_cast<GLsizei>(run.primitiveCount));
        if (run.clipped)
            glDisable(GL_CLIP_PLANE0);
    }
    glPopClientAttrib();
    // The colour array leaves the current colour undefined.
    glColor4fv(gColour);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void resetBeamBatch()
{
    gVertices.clear();
    gFirsts.clear();
    gCounts.clear();
    gRuns.clear();
    const GLfloat white[4] = {1, 1, 1, 1};
    std::copy(white, white + 4, gColour);
    // beamBatchStart leaves the mode, line width and plane values of the last piece in place; here
    // they go back too.
    gMode = GL_LINES;
    gLineWidth = 1;
    gPrimitiveStart = 0;
    gClipped = false;
    std::fill(gPlane, gPlane + 4, 0.0);
    std::fill(gEye, gEye + 3, 0.0);
}
