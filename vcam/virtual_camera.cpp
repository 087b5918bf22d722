// Virtual camera: the camera's geometry, the maps from pixels to the table,
// opening and ground truth. The picture itself is made in vcam_render.cpp.

#include "vcam/virtual_camera.h"

#include "ar/video_problem.h"
#include "vcam/vcam_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// Models a camera with lens distortion above the plane z = 0 and answers where pixels and table
// points meet. vcamOpen checks and copies a scene, resizes the camera parameters, sizes the
// buffers and builds textures, then runs setCamera, which derives the pose, the plane homography
// and the per-pixel table map in that order. Frames and queries read these results from gVcam,
// shared without locking. Entry points that need a scene test gVcam.open first, so the flag goes
// up last; vcamPlaceAt and vcamTableToObserved leave that test to their callers.
VcamState gVcam;

namespace {

// A limit above zero keeps the division by depth away from points on the camera plane itself,
// where the projection runs off to infinity.
const double NEAR_MM = 1.0;   // table points closer to the camera plane count as behind it

// Divides without a zero test, so v must have a length: setCamera refuses an eye that coincides
// with its target, and lookAt switches to another axis before its cross product vanishes.
void normalise(double v[3])
{
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= n;
    v[1] /= n;
    v[2] /= n;
}

void cross(const double a[3], const double b[3], double c[3])
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

// Camera-from-table [R|t] looking from eye at target, image up towards +z
// (towards +y when looking straight down), turned by roll about the axis.
void lookAt(const double eye[3], const double target[3], double roll, double m[3][4])
{
    // The rows of R are the camera axes in table coordinates: x right, y down, z forward. Looking
    // along (0, 1, 0), z cross up gives x = (1, 0, 0), and z cross x gives y = (0, 0, -1), which
    // is down.
    double z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    normalise(z);
    double up[3] = {0.0, 0.0, 1.0};
    double x[3];
    cross(z, up, x);
    // The squared sine of the angle between z and the vertical; below 1e-12 the cross product is
    // too short to give a direction. Straight down, z = (0, 0, -1) and north = (0, 1, 0) give x =
    // (1, 0, 0) and later y = (0, -1, 0).
    if (x[0] * x[0] + x[1] * x[1] + x[2] * x[2] < 1e-12) {
        double north[3] = {0.0, z[2] < 0.0 ? 1.0 : -1.0, 0.0};
        cross(z, north, x);
    }
    normalise(x);
    double y[3];
    cross(z, x, y);
    // A roll of 90 degrees makes the old down axis the new right and the old left axis the new
    // down. z is not touched, so the target stays on the optical axis.
    double c = std::cos(roll * M_PI / 180.0), s = std::sin(roll * M_PI / 180.0);
    for (int i = 0; i < 3; i++) {
        double xi = x[i], yi = y[i];
        m[0][i] = c * xi + s * yi;
        m[1][i] = -s * xi + c * yi;
        m[2][i] = z[i];
    }
    // t = -R * eye places the eye at the camera's origin.
    for (int r = 0; r < 3; r++) m[r][3] = -(m[r][0] * eye[0] + m[r][1] * eye[1] + m[r][2] * eye[2]);
}

// Cofactors over the determinant. b must be a different array from a, which is still read while b
// fills; on false b is untouched.
bool invert3(const double a[3][3], double b[3][3])
{
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            // The cyclic indices pick the cofactor of a[c][r], already transposed, and carry the
            // alternating sign themselves. For r = 0, c = 1 they are 2, 0, 1, 2, giving a[2][1] *
            // a[0][2] - a[2][2] * a[0][1].
            int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            b[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
        }
    return true;
}

// Camera z of the table point (X, Y, 0); m[2][2] is left out because it would multiply zero.
double depthOf(double X, double Y)
{
    const double (*m)[4] = gVcam.camFromTable;
    return m[2][0] * X + m[2][1] * Y + m[2][3];
}

// Projection (mat) times the camera pose, restricted to the plane z = 0, and
// the per-pixel table points through the lens. False when no pixel sees the table.
bool buildMaps()
{
    const ARParam &p = gVcam.param;
    const double (*m)[4] = gVcam.camFromTable;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            // With z = 0 the pose's third column drops out, so the homography takes columns 0, 1
            // and 3. mat[r][3] joins only the last of them, since the pose's implied bottom row is
            // 0 0 0 1.
            int col = (c == 2) ? 3 : c;
            double sum = p.mat[r][3] * (col == 3 ? 1.0 : 0.0);
            for (int k = 0; k < 3; k++) sum += p.mat[r][k] * m[k][col];
            gVcam.tableToIdeal[r][c] = sum;
        }
    double inv[3][3];
    if (!invert3(gVcam.tableToIdeal, inv)) return false;

    int w = p.xsize, h = p.ysize, seen = 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int v = 0; v < h; v++)
        for (int u = 0; u < w; u++) {
            double ix, iy;
            // The homography holds for ideal pixels only, so the distortion is taken out before
            // the inverse is applied.
            arParamObserv2Ideal(p.dist_factor, u, v, &ix, &iy);
            double X = inv[0][0] * ix + inv[0][1] * iy + inv[0][2];
            double Y = inv[1][0] * ix + inv[1][1] * iy + inv[1][2];
            double W = inv[2][0] * ix + inv[2][1] * iy + inv[2][2];
            size_t i = static_cast<size_t>(v) * w + u;
            // NaN marks a pixel without a table point. It is written before the tests so that a
            // skipped pixel does not keep its value from an earlier view.
            gVcam.mapX[i] = gVcam.mapY[i] = nan;
            if (W == 0.0) continue;
            X /= W;
            Y /= W;
            // A pixel above the horizon also yields finite X and Y, where its ray extended
            // backwards meets the table; the depth test is what rejects it.
            if (!std::isfinite(X) || !std::isfinite(Y) || depthOf(X, Y) < NEAR_MM) continue;
            gVcam.mapX[i] = static_cast<float>(X);
            gVcam.mapY[i] = static_cast<float>(Y);
            seen++;
        }
    return seen > 0;
}

// Replaces the pose and maps first, and the scene's eye, target and roll only on success. A view
// without any table therefore leaves the new pose beside the old scene values, from which
// vcamSetCamera goes back. The background is rebuilt once pose, maps and scene agree.
int setCamera(const double eye[3], const double target[3], double roll)
{
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(eye[i]) || !std::isfinite(target[i])) return -1;
    if (!std::isfinite(roll)) return -1;
    double d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    // A squared distance: the points must be at least 0.001 mm apart for lookAt to have a
    // direction.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-6) {
        videoProblem("Virtual camera: eye and look-at are the same point\n");
        return -1;
    }
    if (!(eye[2] > 0.0)) {
        videoProblem("Virtual camera: the eye must be above the table (z > 0), not at z = %g\n", eye[2]);
        return -1;
    }
    lookAt(eye, target, roll, gVcam.camFromTable);
    if (!buildMaps()) {
        videoProblem("Virtual camera: the camera does not see the table\n");
        return -1;
    }
    for (int i = 0; i < 3; i++) {
        gVcam.scene.eye[i] = eye[i];
        gVcam.scene.target[i] = target[i];
    }
    gVcam.scene.roll = roll;
    vcamBuildBackground();
    return 0;
}

// Scenes built in code skip the file's checks; the same limits apply.
const char *sceneProblem(const Scene &s)
{
    if (s.xsize < 16 || s.xsize > 4096 || s.ysize < 16 || s.ysize > 4096) return "frame size outside 16..4096";
    // Written as a negated in-range test so that NaN, which fails both comparisons, is refused
    // too; testing for rate < 0.1 or rate > 1000 would let it through.
    if (!(s.rate >= 0.1 && s.rate <= 1000.0)) return "rate outside 0.1..1000";
    if (!(s.noise >= 0.0 && s.noise <= 64.0)) return "noise outside 0..64";
    if (!(s.blur >= 0.0 && s.blur <= 5.0)) return "blur outside 0..5";
    if (!(s.margin >= 0.0 && s.margin <= 1.0)) return "margin outside 0..1";
    if (!(s.brightness >= 0.05 && s.brightness <= 4.0)) return "light outside 0.05..4";
    if (!(s.vignette >= 0.0 && s.vignette <= 0.9)) return "vignette outside 0..0.9";
    if (s.ink < 0 || s.paper > 255 || s.ink >= s.paper) return "print needs 0 <= INK < PAPER <= 255";
    // The counts are checked before the loops below use them as bounds on the marker and key
    // arrays.
    if (s.markerNum < 0 || s.markerNum > SCENE_MARKER_MAX) return "marker count";
    if (s.keyNum < 0 || s.keyNum > SCENE_KEY_MAX) return "key count";
    for (int i = 0; i < s.markerNum; i++)
        if (!(s.marker[i].width >= 1.0 && s.marker[i].width <= 500.0)) return "marker width outside 1..500 mm";
    for (int i = 0; i < s.keyNum; i++)
        if (s.key[i].marker < 0 || s.key[i].marker >= s.markerNum) return "key of a marker that does not exist";
    return nullptr;
}

// Turns by angle degrees about the table's normal, then shifts to (x, y). At 90 degrees the
// marker's x axis points along table +y.
void tableFromMarker(double x, double y, double angle, double m[3][4])
{
    double c = std::cos(angle * M_PI / 180.0), s = std::sin(angle * M_PI / 180.0);
    double r[3][4] = {{c, -s, 0.0, x}, {s, c, 0.0, y}, {0.0, 0.0, 1.0, 0.0}};
    // The size comes from r, all 12 doubles, because m is only a pointer here.
    std::memcpy(m, r, sizeof(r));
}

}  // namespace

// Does not check marker or frame. A place fixed by vcamPlaceMarker wins and is the same for every
// frame; otherwise the frame number becomes seconds, so frame 45 at rate 30 is looked up at 1.5 s.
int vcamPlaceAt(int marker, long frame, double *x, double *y, double *angle)
{
    const VcamPlacement &o = gVcam.placement[marker];
    if (o.overridden) {
        *x = o.x;
        *y = o.y;
        *angle = o.angle;
        return o.onTable;
    }
    return sceneMarkerPlace(&gVcam.scene, marker, frame / gVcam.scene.rate, x, y, angle) == 1 ? 1 : 0;
}

// The way back from buildMaps: homography, division by W, then distortion. Depth is tested first
// because a point behind the camera would still project to a plausible pixel. The result may lie
// outside the frame.
bool vcamTableToObserved(double X, double Y, double *u, double *v)
{
    if (depthOf(X, Y) < NEAR_MM) return false;
    const double (*h)[3] = gVcam.tableToIdeal;
    double W = h[2][0] * X + h[2][1] * Y + h[2][2];
    double ix = (h[0][0] * X + h[0][1] * Y + h[0][2]) / W;
    double iy = (h[1][0] * X + h[1][1] * Y + h[1][2]) / W;
    arParamIdeal2Observ(gVcam.param.dist_factor, ix, iy, u, v);
    return std::isfinite(*u) && std::isfinite(*v);
}

int vcamOpen(const Scene *scene)
{
    // Closing first means that a failed open leaves nothing open rather than the previous scene.
    vcamClose();
    if (const char *problem = sceneProblem(*scene)) {
        videoProblem("Virtual camera: bad scene: %s\n", problem);
        return -1;
    }
    gVcam.scene = *scene;
    Scene &s = gVcam.scene;

    ARParam loaded;
    if (arParamLoad(s.cparamName, 1, &loaded) < 0) {
        videoProblem("Virtual camera: cannot read the camera parameter file \"%s\"\n", s.cparamName);
        return -1;
    }
    if (loaded.xsize <= 0 || loaded.ysize <= 0) {
        videoProblem("Virtual camera: camera parameter file \"%s\" has no image size\n", s.cparamName);
        return -1;
    }
    if (arParamChangeSize(&loaded, s.xsize, s.ysize, &gVcam.param) < 0) {
        videoProblem("Virtual camera: \"%s\": %s\n", s.cparamName, arParamFitText(&loaded, s.xsize, s.ysize).c_str());
        return -1;
    }

    size_t pixels = static_cast<size_t>(s.xsize) * s.ysize;
    // buildMaps writes mapX and mapY for the whole size in gVcam.param, so the buffers must have
    // that size before setCamera runs.
    gVcam.mapX.assign(pixels, 0.0f);
    gVcam.mapY.assign(pixels, 0.0f);
    gVcam.gain.assign(pixels, 1.0f);
    gVcam.background.assign(pixels * 3, 0);
    gVcam.compose.assign(pixels * 3, 0);
    gVcam.blurRows.assign(pixels * 3, 0);
    gVcam.blurPad.assign(static_cast<size_t>(s.xsize + 2 * 16) * 3 * VCAM_BANDS, 0);
    gVcam.blurSum.assign(static_cast<size_t>(s.xsize) * 3 * VCAM_BANDS, 0);
    // Placements belong to the scene they were made in; kept, they would override the timelines of
    // the new one.
    for (int i = 0; i < SCENE_MARKER_MAX; i++) gVcam.placement[i] = VcamPlacement();

    for (int i = 0; i < s.markerNum; i++)
        if (vcamBuildTexture(i) < 0) {
            vcamClose();
            return -1;
        }
    vcamBuildImaging();
    double eye[3] = {s.eye[0], s.eye[1], s.eye[2]}, target[3] = {s.target[0], s.target[1], s.target[2]};
    if (setCamera(eye, target, s.roll) < 0) {
        vcamClose();
        return -1;
    }
    gVcam.samples = 1;
    gVcam.open = 1;
    return 0;
}

// Only lowers the flag. The buffers keep their memory for the next vcamOpen to reuse; vcamReset is
// what releases it.
void vcamClose()
{
    gVcam.open = 0;
}

void vcamReset()
{
    // Swapping with empty vectors gives their memory back as well.
    gVcam.open = 0;
    std::vector<float>().swap(gVcam.mapX);
    std::vector<float>().swap(gVcam.mapY);
    std::vector<float>().swap(gVcam.gain);
    std::vector<unsigned char>().swap(gVcam.background);
    std::vector<unsigned char>().swap(gVcam.compose);
    std::vector<unsigned char>().swap(gVcam.blurRows);
    std::vector<unsigned char>().swap(gVcam.blurPad);
    std::vector<uint16_t>().swap(gVcam.blurSum);
    std::vector<int8_t>().swap(gVcam.noiseTable);
    for (int i = 0; i < SCENE_MARKER_MAX; i++) {
        for (auto &level : gVcam.texture[i].level) std::vector<unsigned char>().swap(level);
        gVcam.texture[i].levelNum = 0;
        gVcam.placement[i] = VcamPlacement();
    }
    sceneInit(&gVcam.scene);
    std::memset(&gVcam.param, 0, sizeof(gVcam.param));
    std::memset(gVcam.camFromTable, 0, sizeof(gVcam.camFromTable));
    std::memset(gVcam.tableToIdeal, 0, sizeof(gVcam.tableToIdeal));
    gVcam.blurRadius = 0;
    gVcam.samples = 1;
}

int vcamIsOpen()
{
    return gVcam.open;
}

int vcamInqSize(int *xsize, int *ysize)
{
    if (!gVcam.open) return -1;
    *xsize = gVcam.param.xsize;
    *ysize = gVcam.param.ysize;
    return 0;
}

// Points into gVcam itself, so the next vcamOpen changes the values behind a pointer the caller
// has kept.
const ARParam *vcamParam()
{
    return gVcam.open ? &gVcam.param : nullptr;
}

double vcamRate()
{
    return gVcam.open ? gVcam.scene.rate : 0.0;
}

int vcamRender(long frame, unsigned char *image)
{
    if (!gVcam.open || !image || frame < 0) return -1;
    vcamDrawFrame(frame, image);
    return 0;
}

int vcamSetCamera(const double eye[3], const double target[3], double roll)
{
    if (!gVcam.open) return -1;
    double oldEye[3], oldTarget[3], oldRoll = gVcam.scene.roll;
    std::memcpy(oldEye, gVcam.scene.eye, sizeof(oldEye));
    std::memcpy(oldTarget, gVcam.scene.target, sizeof(oldTarget));
    if (setCamera(eye, target, roll) == 0) return 0;
    // The failed attempt may already have overwritten the pose and maps, so the old view has to be
    // computed again. The scene still holds the old values, as setCamera stores new ones only on
    // success.
    setCamera(oldEye, oldTarget, oldRoll);   // keep the last good view
    return -1;
}

int vcamSetImaging(double noise, double blur)
{
    // The limits of sceneProblem, NaN refused likewise. One bad value rejects the call before
    // anything is stored, so noise and blur change together or not at all.
    if (!gVcam.open || !(noise >= 0.0 && noise <= 64.0) || !(blur >= 0.0 && blur <= 5.0)) return -1;
    gVcam.scene.noise = noise;
    gVcam.scene.blur = blur;
    vcamBuildImaging();
    return 0;
}

int vcamSetSampling(int perSide)
{
    if (!gVcam.open || (perSide != 1 && perSide != 2 && perSide != 4 && perSide != 8)) return -1;
    gVcam.samples = perSide;
    return 0;
}

int vcamPlaceMarker(int marker, int onTable, double x, double y, double angle)
{
    if (!gVcam.open || marker < 0 || marker >= gVcam.scene.markerNum) return -1;
    // Required even for a marker going off the table, since the values are stored either way.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle)) return -1;
    VcamPlacement &o = gVcam.placement[marker];
    o.overridden = 1;
    o.onTable = onTable ? 1 : 0;
    o.x = x;
    o.y = y;
    o.angle = angle;
    return 0;
}

// Chains camera-from-table with table-from-marker; trans is written only when the result is 1.
// Depth is tested at the marker's centre alone and nothing is compared with the frame, so a marker
// outside the picture still has a pose.
int vcamMarkerPose(int marker, long frame, double trans[3][4])
{
    if (!gVcam.open || marker < 0 || marker >= gVcam.scene.markerNum || frame < 0) return -1;
    double x, y, angle;
    if (!vcamPlaceAt(marker, frame, &x, &y, &angle)) return 0;
    if (depthOf(x, y) < NEAR_MM) return 0;
    double tm[3][4];
    tableFromMarker(x, y, angle, tm);
    const double (*c)[4] = gVcam.camFromTable;
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 4; k++) {
            // Both matrices omit their bottom row 0 0 0 1, so the left one's translation is added
            // by hand, in the last column only.
            double sum = (k == 3) ? c[r][3] : 0.0;
            for (int j = 0; j < 3; j++) sum += c[r][j] * tm[j][k];
            trans[r][k] = sum;
        }
    return 1;
}

// Stricter than vcamMarkerPose: each of the four corners must lie in front of the camera. On 0,
// vertex may already hold the corners handled before the failing one.
int vcamMarkerVertex(int marker, long frame, double vertex[4][2])
{
    if (!gVcam.open || marker < 0 || marker >= gVcam.scene.markerNum || frame < 0) return -1;
    double x, y, angle;
    if (!vcamPlaceAt(marker, frame, &x, &y, &angle)) return 0;
    double tm[3][4];
    tableFromMarker(x, y, angle, tm);
    double h = gVcam.scene.marker[marker].width / 2.0;
    // Marker coordinates, y up. For width 80 the top-left corner is (-40, 40); with the marker at
    // (100, 50) turned by 90 degrees it lands at table (60, 10).
    const double corner[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    for (int i = 0; i < 4; i++) {
        double X = tm[0][0] * corner[i][0] + tm[0][1] * corner[i][1] + tm[0][3];
        double Y = tm[1][0] * corner[i][0] + tm[1][1] * corner[i][1] + tm[1][3];
        if (!vcamTableToObserved(X, Y, &vertex[i][0], &vertex[i][1])) return 0;
    }
    return 1;
}

int vcamMarkerPlace(int marker, long frame, double *x, double *y, double *angle)
{
    if (!gVcam.open || marker < 0 || marker >= gVcam.scene.markerNum || frame < 0) return -1;
    return vcamPlaceAt(marker, frame, x, y, angle);
}

const Scene *vcamScene()
{
    return gVcam.open ? &gVcam.scene : nullptr;
}

// Does for one point what buildMaps does for the grid, so fractional pixels work too. X and Y are
// written only when the result is 1.
int vcamObservedToTable(double u, double v, double *X, double *Y)
{
    if (!gVcam.open) return -1;
    double inv[3][3];
    if (!invert3(gVcam.tableToIdeal, inv)) return 0;
    double ix, iy;
    arParamObserv2Ideal(gVcam.param.dist_factor, u, v, &ix, &iy);
    const double W = inv[2][0] * ix + inv[2][1] * iy + inv[2][2];
    if (W == 0.0) return 0;
    const double x = (inv[0][0] * ix + inv[0][1] * iy + inv[0][2]) / W;
    const double y = (inv[1][0] * ix + inv[1][1] * iy + inv[1][2]) / W;
    if (!std::isfinite(x) || !std::isfinite(y) || depthOf(x, y) < NEAR_MM) return 0;
    *X = x;
    *Y = y;
    return 1;
}

// The point may lie above the table, so tableToIdeal, which holds for z = 0 only, cannot serve;
// the full pose and mat are applied instead.
int vcamTableToImage(const double point[3], double *u, double *v)
{
    if (!gVcam.open) return -1;
    const double (*c)[4] = gVcam.camFromTable;
    double cam[3];
    for (int r = 0; r < 3; r++) cam[r] = c[r][0] * point[0] + c[r][1] * point[1] + c[r][2] * point[2] + c[r][3];
    if (cam[2] < NEAR_MM) return 0;
    const double (*m)[4] = gVcam.param.mat;
    double ideal[3];
    for (int r = 0; r < 3; r++) ideal[r] = m[r][0] * cam[0] + m[r][1] * cam[1] + m[r][2] * cam[2] + m[r][3];
    arParamIdeal2Observ(gVcam.param.dist_factor, ideal[0] / ideal[2], ideal[1] / ideal[2], u, v);
    return std::isfinite(*u) && std::isfinite(*v) ? 1 : 0;
}

int vcamFollowTimeline(int marker)
{
    if (!gVcam.open || marker < 0 || marker >= gVcam.scene.markerNum) return -1;
    gVcam.placement[marker] = VcamPlacement();
    return 0;
}

int vcamMarkerIsPlaced(int marker)
{
    if (!gVcam.open || marker < 0 || marker >= gVcam.scene.markerNum) return -1;
    return gVcam.placement[marker].overridden;
}
