#include "ar/pose.h"

#include <cmath>
#include <utility>

#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar/util.h"

namespace {

// Mean squared corner distance in square pixels, so the limit is a root mean square error of one
// pixel.
const double CONT_FIT_ERROR_MAX = 1.0;
const int LM_ITERATIONS = 20;
const int LM_ATTEMPTS = 8;           // damping increases per iteration
// A step that lowers the error by less than this fraction is taken, but it is the last.
const double LM_RELATIVE_GAIN = 1e-6;

// Maps a marker point X to the camera frame as R * X + t, with t in the marker's unit.
struct Pose {
    double R[3][3];
    double t[3];
};

// Cosine between the pose's face (its z axis) and direction d.
double faceAlong(const Pose &p, const double d[3])
{
    return p.R[0][2] * d[0] + p.R[1][2] * d[1] + p.R[2][2] * d[2];
}

// All three arrays share one index: entry i belongs to corner i of the upright pattern, whichever
// way the marker is turned in the image.
struct Target {
    double model[4][3];  // marker frame, mm
    double image[4][2];  // ideal pixels
    double line[4][3];   // the fitted edge from corner i to i + 1 (ideal, unit normal)
};

// c must not overlap a or b, since its first elements are written before the inputs are fully
// read.
void cross(const double a[3], const double b[3], double c[3])
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

double norm3(const double a[3])
{
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

void makeTarget(const ARMarkerInfo *info, const double center[2], double width, Target *target)
{
    // Brings any dir into 0..3; a dir of -1 becomes 3.
    const int dir = ((info->dir % 4) + 4) % 4;
    const double h = width / 2.0;
    // Top-left, top-right, bottom-right, bottom-left of the upright pattern.
    const double corners[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    for (int i = 0; i < 4; i++) {
        // With dir = 1, corner 0 (top-left) takes vertex 3 and corner 1 takes vertex 0, in line
        // with the rule given for ARMarkerInfo::vertex. The edge lines use the same v and so stay
        // with their corners.
        const int v = (4 + i - dir) % 4;
        target->model[i][0] = center[0] + corners[i][0];
        target->model[i][1] = center[1] + corners[i][1];
        target->model[i][2] = 0.0;
        target->image[i][0] = info->vertex[v][0];
        target->image[i][1] = info->vertex[v][1];
        for (int k = 0; k < 3; k++) target->line[i][k] = info->line[v][k];
    }
}

// Camera-frame point and its ideal projection; false behind the camera.
bool project(const Pose &p, const double X[3], double xc[3], double *u, double *v)
{
    for (int r = 0; r < 3; r++) xc[r] = p.R[r][0] * X[0] + p.R[r][1] * X[1] + p.R[r][2] * X[2] + p.t[r];
    const double (*m)[4] = arParam.mat;
    const double hz = m[2][0] * xc[0] + m[2][1] * xc[1] + m[2][2] * xc[2] + m[2][3];
    // Written as a negated comparison so that a NaN depth fails as well. On failure u and v are
    // not written.
    if (!(hz > 1e-9)) return false;
    *u = (m[0][0] * xc[0] + m[0][1] * xc[1] + m[0][2] * xc[2] + m[0][3]) / hz;
    *v = (m[1][0] * xc[0] + m[1][1] * xc[1] + m[1][2] * xc[2] + m[1][3]) / hz;
    return true;
}

// Sum of squared ideal residuals; negative when a corner is behind the camera.
double residual(const Pose &p, const Target &tg)
{
    double sum = 0.0;
    for (int i = 0; i < 4; i++) {
        double xc[3], u, v;
        if (!project(p, tg.model[i], xc, &u, &v)) return -1.0;
        sum += (u - tg.image[i][0]) * (u - tg.image[i][0]) + (v - tg.image[i][1]) * (v - tg.image[i][1]);
    }
    return sum;
}

// R <- exp([w]x) R (Rodrigues).
void rotateBy(Pose &p, const double w[3])
{
    const double angle = norm3(w);
    // So small a turn has no usable axis, and dividing by the angle could fail; R stays as it is.
    if (angle < 1e-15) return;
    const double k[3] = {w[0] / angle, w[1] / angle, w[2] / angle};
    const double c = std::cos(angle), s = std::sin(angle), C = 1.0 - c;
    // cos * I + (1 - cos) * k k^T + sin * [k]x for the unit axis k.
    const double Q[3][3] = {{c + k[0] * k[0] * C, k[0] * k[1] * C - k[2] * s, k[0] * k[2] * C + k[1] * s},
                            {k[1] * k[0] * C + k[2] * s, c + k[1] * k[1] * C, k[1] * k[2] * C - k[0] * s},
                            {k[2] * k[0] * C - k[1] * s, k[2] * k[1] * C + k[0] * s, c + k[2] * k[2] * C}};
    // The product goes to a separate matrix because each new element needs the old values of all
    // three rows.
    double R[3][3];
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 3; col++)
            R[r][col] = Q[r][0] * p.R[0][col] + Q[r][1] * p.R[1][col] + Q[r][2] * p.R[2][col];
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 3; col++) p.R[r][col] = R[r][col];
}

// Levenberg-Marquardt on rotation (left increment) and translation. With an
// axis (camera frame, unit) the rotation turns about it alone, so the
// marker's direction along it stays. Returns the final sum of squared
// residuals, or -1 when the start is unusable.
double refine(Pose &p, const Target &tg, const double *axis = nullptr)
{
    const int n = axis ? 4 : 6;  // unknowns: rotation (3, or 1 about the axis), translation
    double err = residual(p, tg);
    if (err < 0.0) return -1.0;
    double lambda = 1e-3;
    const double (*m)[4] = arParam.mat;
    for (int it = 0; it < LM_ITERATIONS && err > 1e-14; it++) {
        double JtJ[36] = {}, Jtr[6] = {};
        for (int i = 0; i < 4; i++) {
            double xc[3], u, v;
            project(p, tg.model[i], xc, &u, &v);
            const double hz = m[2][0] * xc[0] + m[2][1] * xc[1] + m[2][2] * xc[2] + m[2][3];
            double du[3], dv[3];
            for (int k = 0; k < 3; k++) {
                du[k] = (m[0][k] - u * m[2][k]) / hz;
                dv[k] = (m[1][k] - v * m[2][k]) / hz;
            }
            // d(xc)/dw = -[RX]x with RX = xc - t.
            const double q[3] = {xc[0] - p.t[0], xc[1] - p.t[1], xc[2] - p.t[2]};
            const double *rows[2] = {du, dv};
            const double res[2] = {u - tg.image[i][0], v - tg.image[i][1]};
            for (int e = 0; e < 2; e++) {
                const double *g = rows[e];
                // g . (w x q) = w . (q x g)
                double J[6], w[3];
                cross(q, g, w);
                if (axis) J[0] = w[0] * axis[0] + w[1] * axis[1] + w[2] * axis[2];
                else for (int k = 0; k < 3; k++) J[k] = w[k];
                for (int k = 0; k < 3; k++) J[n - 3 + k] = g[k];
                for (int a = 0; a < n; a++) {
                    Jtr[a] += J[a] * res[e];
                    for (int b = 0; b < n; b++) JtJ[a * n + b] += J[a] * J[b];
                }
            }
        }
        bool improved = false;
        for (int attempt = 0; attempt < LM_ATTEMPTS && !improved; attempt++) {
            double A[36], delta[6];
            for (int k = 0; k < n * n; k++) A[k] = JtJ[k];
            for (int k = 0; k < n; k++) {
                A[k * n + k] += lambda * (JtJ[k * n + k] + 1e-9);
                delta[k] = -Jtr[k];
            }
            if (!arUtilSolve(A, delta, n)) {
                lambda *= 10.0;
                continue;
            }
            Pose trial = p;
            double w[3] = {delta[0], delta[1], delta[2]};
            if (axis)
                for (int k = 0; k < 3; k++) w[k] = delta[0] * axis[k];
            rotateBy(trial, w);
            for (int k = 0; k < 3; k++) trial.t[k] += delta[n - 3 + k];
            const double e = residual(trial, tg);
            if (e >= 0.0 && e < err) {
                // Converged when a step gains next to nothing.
                if (err - e < LM_RELATIVE_GAIN * err) it = LM_ITERATIONS;
                p = trial;
                err = e;
                lambda = lambda * 0.1 > 1e-9 ? lambda * 0.1 : 1e-9;
                improved = true;
            } else {
                lambda *= 10.0;
            }
        }
        if (!improved) break;
    }
    return err;
}

// Translation that fits best with the rotation fixed (linear least squares).
bool solveTranslation(Pose &p, const Target &tg)
{
    const double (*m)[4] = arParam.mat;
    double A[9] = {}, b[3] = {};
    for (int i = 0; i < 4; i++) {
        double rx[3];
        for (int r = 0; r < 3; r++)
            rx[r] = p.R[r][0] * tg.model[i][0] + p.R[r][1] * tg.model[i][1] + p.R[r][2] * tg.model[i][2];
        const double obs[2] = {tg.image[i][0], tg.image[i][1]};
        for (int e = 0; e < 2; e++) {
            double row[3];
            for (int k = 0; k < 3; k++) row[k] = m[e][k] - obs[e] * m[2][k];
            const double rhs = -(row[0] * rx[0] + row[1] * rx[1] + row[2] * rx[2]) - (m[e][3] - obs[e] * m[2][3]);
            for (int a = 0; a < 3; a++) {
                b[a] += row[a] * rhs;
                for (int c = 0; c < 3; c++) A[a * 3 + c] += row[a] * row[c];
            }
        }
    }
    if (!arUtilSolve(A, b, 3)) return false;
    for (int k = 0; k < 3; k++) p.t[k] = b[k];
    return true;
}

// Plane-to-image homography of the four corners, decomposed with the camera
// matrix into a first rotation and translation.
bool initialPose(const Target &tg, Pose &p)
{
    double A[64], h[8];
    for (int i = 0; i < 4; i++) {
        const double X = tg.model[i][0], Y = tg.model[i][1];
        const double u = tg.image[i][0], v = tg.image[i][1];
        double *r0 = A + (2 * i) * 8, *r1 = A + (2 * i + 1) * 8;
        const double a0[8] = {X, Y, 1, 0, 0, 0, -u * X, -u * Y};
        const double a1[8] = {0, 0, 0, X, Y, 1, -v * X, -v * Y};
        for (int k = 0; k < 8; k++) {
            r0[k] = a0[k];
            r1[k] = a1[k];
        }
        h[2 * i] = u;
        h[2 * i + 1] = v;
    }
    if (!arUtilSolve(A, h, 8)) return false;
    const double H[3][3] = {{h[0], h[1], h[2]}, {h[3], h[4], h[5]}, {h[6], h[7], 1.0}};
    // B = M^-1 H (M the left 3 x 3 of the camera matrix) = s [r1 r2 t].
    const double (*m)[4] = arParam.mat;
    double B[3][3];
    for (int col = 0; col < 3; col++) {
        double M[9], rhs[3];
        for (int r = 0; r < 3; r++) {
            for (int k = 0; k < 3; k++) M[r * 3 + k] = m[r][k];
            rhs[r] = H[r][col];
        }
        if (!arUtilSolve(M, rhs, 3)) return false;
        for (int r = 0; r < 3; r++) B[r][col] = rhs[r];
    }
    double r1[3] = {B[0][0], B[1][0], B[2][0]}, r2[3] = {B[0][1], B[1][1], B[2][1]};
    const double n1 = norm3(r1), n2 = norm3(r2);
    if (n1 < 1e-12 || n2 < 1e-12) return false;
    const double sign = B[2][2] < 0.0 ? -1.0 : 1.0;  // the marker lies in front of the camera
    for (int k = 0; k < 3; k++) {
        r1[k] *= sign / n1;
        r2[k] *= sign / n2;
    }
    // Nearest orthonormal pair, turned symmetrically.
    double c[3], d[3];
    for (int k = 0; k < 3; k++) {
        c[k] = r1[k] + r2[k];
        d[k] = r1[k] - r2[k];
    }
    const double nc = norm3(c), nd = norm3(d);
    if (nc < 1e-12 || nd < 1e-12) return false;
    for (int k = 0; k < 3; k++) {
        r1[k] = (c[k] / nc + d[k] / nd) / std::sqrt(2.0);
        r2[k] = (c[k] / nc - d[k] / nd) / std::sqrt(2.0);
    }
    double r3[3];
    cross(r1, r2, r3);
    for (int r = 0; r < 3; r++) {
        p.R[r][0] = r1[r];
        p.R[r][1] = r2[r];
        p.R[r][2] = r3[r];
    }
    return solveTranslation(p, tg);
}

// The other pose of the ambiguity: the tilt mirrored about the line of sight
// to the marker's centre, which projects almost the same square.
void mirroredPose(const Pose &p, const Target &tg, Pose &q)
{
    double centre[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 3; k++) centre[k] += tg.model[i][k] / 4.0;
    double c[3];
    for (int r = 0; r < 3; r++)
        c[r] = p.R[r][0] * centre[0] + p.R[r][1] * centre[1] + p.R[r][2] * centre[2] + p.t[r];
    const double n = norm3(c);
    // The camera sits at the origin, so the normalised centre is the direction of the line of
    // sight.
    const double d[3] = {c[0] / n, c[1] / n, c[2] / n};
    double cols[2][3];
    for (int col = 0; col < 2; col++) {
        // Removing twice the part along d reflects the axis in the plane perpendicular to the line
        // of sight.
        const double dotp = d[0] * p.R[0][col] + d[1] * p.R[1][col] + d[2] * p.R[2][col];
        for (int r = 0; r < 3; r++) cols[col][r] = p.R[r][col] - 2.0 * dotp * d[r];
    }
    double z[3];
    // Reflecting all three axes would give a left-handed matrix; a cross product of the two
    // reflected ones keeps it a rotation.
    cross(cols[0], cols[1], z);
    for (int r = 0; r < 3; r++) {
        q.R[r][0] = cols[0][r];
        q.R[r][1] = cols[1][r];
        q.R[r][2] = z[r];
    }
    // Chosen so that the marker's centre stays at the same camera-frame point c.
    for (int r = 0; r < 3; r++)
        q.t[r] = c[r] - (q.R[r][0] * centre[0] + q.R[r][1] * centre[1] + q.R[r][2] * centre[2]);
}

// How far the pose's edges lie from the fitted edge lines, along their whole
// length (squared ideal pixels summed over points spread along each edge).
double edgeResidual(const Pose &p, const Target &tg)
{
    const int POINTS = 8;
    double sum = 0.0;
    for (int i = 0; i < 4; i++) {
        const double *a = tg.model[i], *b = tg.model[(i + 1) % 4];
        for (int k = 0; k < POINTS; k++) {
            // Points sit in the middle of eight equal parts, from s = 0.0625 to 0.9375, so the
            // corners themselves are left out.
            const double s = (k + 0.5) / POINTS;
            const double X[3] = {a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), a[2] + s * (b[2] - a[2])};
            double xc[3], u, v;
            if (!project(p, X, xc, &u, &v)) return -1.0;
            // The line's normal has unit length, so this is the signed distance in pixels.
            const double d = tg.line[i][0] * u + tg.line[i][1] * v + tg.line[i][2];
            sum += d * d;
        }
    }
    return sum;
}

// Both solutions of the ambiguity refined to the corners, the one whose
// edges lie better on the fitted edges first (on a small square the corners
// alone decide on noise): poses, corner sums and edge residuals. Returns how
// many were formed.
int freshPair(const Target &tg, Pose pose[2], double sum[2], double edge[2])
{
    if (!initialPose(tg, pose[0])) return 0;
    sum[0] = refine(pose[0], tg);
    if (sum[0] < 0.0) return 0;
    edge[0] = edgeResidual(pose[0], tg);
    mirroredPose(pose[0], tg, pose[1]);
    sum[1] = refine(pose[1], tg);
    edge[1] = sum[1] >= 0.0 ? edgeResidual(pose[1], tg) : -1.0;
    if (edge[1] < 0.0) return 1;
    if (edge[0] < 0.0 || edge[1] < edge[0]) {
        std::swap(pose[0], pose[1]);
        std::swap(sum[0], sum[1]);
        std::swap(edge[0], edge[1]);
    }
    return 2;
}

// Fresh pose: the better of the pair.
double freshPose(const Target &tg, Pose &best)
{
    Pose pose[2];
    double sum[2], edge[2];
    if (freshPair(tg, pose, sum, edge) == 0) return -1.0;
    best = pose[0];
    return sum[0];
}

// Mean squared corner distance in the coordinates of arFittingMode.
double fitError(const Pose &p, const Target &tg, double idealSum)
{
    if (arFittingMode != AR_FITTING_TO_INPUT) return idealSum / 4.0;
    const double *df = arParam.dist_factor;
    double sum = 0.0;
    // Both corners are distorted before they are compared, so the distance is measured in the
    // pixels of the camera image.
    for (int i = 0; i < 4; i++) {
        double xc[3], u = 0.0, v = 0.0, ou, ov, tu, tv;
        project(p, tg.model[i], xc, &u, &v);
        arParamIdeal2Observ(df, u, v, &ou, &ov);
        arParamIdeal2Observ(df, tg.image[i][0], tg.image[i][1], &tu, &tv);
        sum += (ou - tu) * (ou - tu) + (ov - tv) * (ov - tv);
    }
    return sum / 4.0;
}

// Writes the 3 x 4 matrix [R | t] with the translation in the last column.
void store(const Pose &p, double conv[3][4])
{
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) conv[r][c] = p.R[r][c];
        conv[r][3] = p.t[r];
    }
}

// A rotation we can continue from: finite, orthonormal, right-handed.
bool usableRotation(const double m[3][4])
{
    // This must come first: a NaN would slip through the tolerance test below, because comparisons
    // with NaN are false.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (!std::isfinite(m[r][c])) return false;
    for (int a = 0; a < 3; a++) {
        for (int b = 0; b < 3; b++) {
            const double d = m[0][a] * m[0][b] + m[1][a] * m[1][b] + m[2][a] * m[2][b];
            if (std::fabs(d - (a == b ? 1.0 : 0.0)) > 1e-3) return false;
        }
    }
    // Orthonormal columns also fit a reflection, whose determinant is -1, so the sign decides.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return det > 0.0;
}

// An xsize of 0 in arParam means that no camera has been set.
bool usableInput(const ARMarkerInfo *info, const double center[2], double width)
{
    return info && center && width > 0.0 && std::isfinite(width) && arParam.xsize > 0;
}

}  // namespace

// Returns the mean squared corner distance, or -1 with conv left untouched.
double arGetTransMat(const ARMarkerInfo *marker_info, const double center[2], double width, double conv[3][4])
{
    if (!usableInput(marker_info, center, width) || !conv) return -1.0;
    Target tg;
    makeTarget(marker_info, center, width, &tg);
    Pose p;
    const double sum = freshPose(tg, p);
    if (sum < 0.0) return -1.0;
    store(p, conv);
    return fitError(p, tg, sum);
}

int arGetTransMatPair(const ARMarkerInfo *marker_info, const double center[2], double width, double conv[2][3][4],
                      double err[2], double edge[2])
{
    if (!usableInput(marker_info, center, width) || !conv || !err || !edge) return 0;
    Target tg;
    makeTarget(marker_info, center, width, &tg);
    Pose pose[2];
    double sum[2];
    const int n = freshPair(tg, pose, sum, edge);
    for (int k = 0; k < n; k++) {
        store(pose[k], conv[k]);
        err[k] = fitError(pose[k], tg, sum[k]);
    }
    return n;
}

double arGetTransMatOnPlane(const ARMarkerInfo *marker_info, const double center[2], double width,
                            const double normal[3], double conv[3][4])
{
    if (!usableInput(marker_info, center, width) || !normal || !conv) return -1.0;
    const double len = norm3(normal);
    if (!(len > 1e-12)) return -1.0;
    const double z[3] = {normal[0] / len, normal[1] / len, normal[2] / len};
    Target tg;
    makeTarget(marker_info, center, width, &tg);
    Pose pose[2];
    double sum[2], edge[2];
    const int n = freshPair(tg, pose, sum, edge);
    if (n == 0) return -1.0;
    // From the pose of the pair whose face is nearer, turned the shortest way onto the normal.
    const int k = n == 2 && faceAlong(pose[1], z) > faceAlong(pose[0], z) ? 1 : 0;
    Pose p = pose[k];
    const double face[3] = {p.R[0][2], p.R[1][2], p.R[2][2]};
    double w[3];
    cross(face, z, w);
    const double s = norm3(w), c = faceAlong(p, z);
    if (s > 1e-12)
        for (int r = 0; r < 3; r++) w[r] *= std::atan2(s, c) / s;
    rotateBy(p, w);
    if (!solveTranslation(p, tg)) return -1.0;
    const double fit = refine(p, tg, z);
    if (fit < 0.0) return -1.0;
    store(p, conv);
    return fitError(p, tg, fit);
}

// Only the rotation of prev_conv is used, and it is copied before conv is written, so both may be
// the same array.
double arGetTransMatCont(const ARMarkerInfo *marker_info, const double prev_conv[3][4], const double center[2],
                         double width, double conv[3][4])
{
    if (!usableInput(marker_info, center, width) || !conv) return -1.0;
    Target tg;
    makeTarget(marker_info, center, width, &tg);
    Pose cont;
    double contError = -1.0;
    if (prev_conv && usableRotation(prev_conv)) {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) cont.R[r][c] = prev_conv[r][c];
        // The translation is solved from the current corners, so a marker that has moved far since
        // the earlier pose still gets a good start.
        if (solveTranslation(cont, tg)) {
            const double sum = refine(cont, tg);
            if (sum >= 0.0) contError = fitError(cont, tg, sum);
        }
    }
    // A good continuation returns here and saves the work of both fresh solutions.
    if (contError >= 0.0 && contError <= CONT_FIT_ERROR_MAX) {
        store(cont, conv);
        return contError;
    }
    Pose fresh;
    const double sum = freshPose(tg, fresh);
    const double freshError = sum >= 0.0 ? fitError(fresh, tg, sum) : -1.0;
    // The fresh pose has to be strictly better, or the only one; otherwise the continued pose is
    // returned even above the limit.
    if (freshError >= 0.0 && (contError < 0.0 || freshError < contError)) {
        store(fresh, conv);
        return freshError;
    }
    if (contError < 0.0) return -1.0;
    store(cont, conv);
    return contError;
}
