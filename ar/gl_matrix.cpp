// Camera projection and marker pose as OpenGL matrices.
#include "ar/gl.h"

#include <cmath>

namespace {

double dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// mat = K [Rc | tc] with K upper triangular, K[2][2] = 1: Gram-Schmidt from
// the bottom row up (an RQ decomposition). mat and -mat are the same camera;
// the sign with a proper rotation (det > 0) puts what it sees at positive depth.
// Ordinary calibrations give Rc = I, tc = 0.
void decompose(const double mat[3][4], double k[3][3], double rc[3][3], double tc[3])
{
    double det = mat[0][0] * (mat[1][1] * mat[2][2] - mat[1][2] * mat[2][1]) -
                 mat[0][1] * (mat[1][0] * mat[2][2] - mat[1][2] * mat[2][0]) +
                 mat[0][2] * (mat[1][0] * mat[2][1] - mat[1][1] * mat[2][0]);
    double m[3][4];
    double sign = det < 0.0 ? -1.0 : 1.0;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) m[r][c] = sign * mat[r][c];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) k[r][c] = 0.0;
    for (int row = 2; row >= 0; row--) {
        double v[3] = {m[row][0], m[row][1], m[row][2]};
        for (int below = row + 1; below < 3; below++) {
            k[row][below] = dot3(m[row], rc[below]);
            for (int i = 0; i < 3; i++) v[i] -= k[row][below] * rc[below][i];
        }
        double n = std::sqrt(dot3(v, v));
        k[row][row] = n;
        for (int i = 0; i < 3; i++) rc[row][i] = n > 0.0 ? v[i] / n : 0.0;
    }
    // K tc = the fourth column, solved from the bottom.
    for (int row = 2; row >= 0; row--) {
        double s = m[row][3];
        for (int c = row + 1; c < 3; c++) s -= k[row][c] * tc[c];
        tc[row] = k[row][row] != 0.0 ? s / k[row][row] : 0.0;
    }
    double k22 = k[2][2] != 0.0 ? k[2][2] : 1.0;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) k[r][c] /= k22;
}

}  // namespace

// OpenGL's eye space is the camera frame with y and z turned round
// (F = diag(1, -1, -1)); the matrix is S [Rc | tc] F, where S maps a camera-frame
// point to clip space with pixel 0 and pixel size-1 on the viewport's edges and
// row 0 at the top. For a calibration without skew and rotation this is the
// familiar closed form (m[0] = 2 fx / (w - 1), m[8] = 1 - 2 cx / (w - 1), ...).
void arglCameraFrustumRH(const ARParam *cparam, double focalmin, double focalmax, GLdouble m_projection[16])
{
    double k[3][3], rc[3][3], tc[3];
    decompose(cparam->mat, k, rc, tc);
    double w = cparam->xsize - 1.0, h = cparam->ysize - 1.0;
    double depthScale = (focalmax + focalmin) / (focalmax - focalmin);
    double depthOffset = 2.0 * focalmax * focalmin / (focalmin - focalmax);
    double s[4][4] = {{2.0 * k[0][0] / w, 2.0 * k[0][1] / w, 2.0 * k[0][2] / w - 1.0, 0.0},
                      {0.0, -2.0 * k[1][1] / h, 1.0 - 2.0 * k[1][2] / h, 0.0},
                      {0.0, 0.0, depthScale, depthOffset},
                      {0.0, 0.0, 1.0, 0.0}};
    static const double flip[4] = {1.0, -1.0, -1.0, 1.0};
    double pose[4][4] = {{rc[0][0], rc[0][1], rc[0][2], tc[0]},
                         {rc[1][0], rc[1][1], rc[1][2], tc[1]},
                         {rc[2][0], rc[2][1], rc[2][2], tc[2]},
                         {0.0, 0.0, 0.0, 1.0}};
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            double sum = 0.0;
            for (int i = 0; i < 4; i++) sum += s[r][i] * pose[i][c];
            m_projection[r + 4 * c] = sum * flip[c];
        }
}

void arglCameraViewRH(const double para[3][4], GLdouble m_modelview[16], double scale)
{
    static const double rowSign[3] = {1.0, -1.0, -1.0};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) m_modelview[r + 4 * c] = rowSign[r] * para[r][c];
    m_modelview[3] = m_modelview[7] = m_modelview[11] = 0.0;
    m_modelview[15] = 1.0;
    if (scale != 0.0) {
        m_modelview[12] *= scale;
        m_modelview[13] *= scale;
        m_modelview[14] *= scale;
    }
}
