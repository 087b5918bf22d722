#include "markers/pose_filter.h"

#include <cmath>
#include <cstring>

#include "markers/angle_units.h"

namespace {

// Measured on the virtual camera (bench/guide/steady_poses.cpp): at 30
// frames/s a still marker's drawn corners jitter about four times less, and a
// marker sliding at 100 mm/s is drawn within half a frame's travel.
const double DEFAULT_MIN_CUTOFF = 0.25;     // Hz
const double DEFAULT_BETA = 0.07;           // s/mm
const double DERIVATIVE_CUTOFF = 1.0;       // Hz, for the speed estimate
const double FALLBACK_INTERVAL = 1.0 / 30;  // s, when two frames share a time

struct MarkerFilter {
    bool active;              // seen at the last update: the state below is its own
    double time;              // s, of the last update
    double translation[3];    // filtered, mm
    double velocity[3];       // filtered, mm/s
    double rotation[4];       // filtered unit quaternion w, x, y, z
    double angularVelocity[3];// filtered, rad/s
    double pose[3][4];        // what the drawing gets
};

MarkerFilter gFilters[MARKER_COUNT];

double smoothing(double cutoff, double interval)
{
    const double tau = 1.0 / (2 * PI * cutoff);
    return 1.0 / (1.0 + tau / interval);
}

void matrixToQuaternion(const double m[3][4], double q[4])
{
    const double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const double s = 2 * std::sqrt(trace + 1.0);
        q[0] = s / 4;
        q[1] = (m[2][1] - m[1][2]) / s;
        q[2] = (m[0][2] - m[2][0]) / s;
        q[3] = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = 2 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
        q[0] = (m[2][1] - m[1][2]) / s;
        q[1] = s / 4;
        q[2] = (m[0][1] + m[1][0]) / s;
        q[3] = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = 2 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
        q[0] = (m[0][2] - m[2][0]) / s;
        q[1] = (m[0][1] + m[1][0]) / s;
        q[2] = s / 4;
        q[3] = (m[1][2] + m[2][1]) / s;
    } else {
        const double s = 2 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
        q[0] = (m[1][0] - m[0][1]) / s;
        q[1] = (m[0][2] + m[2][0]) / s;
        q[2] = (m[1][2] + m[2][1]) / s;
        q[3] = s / 4;
    }
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int k = 0; k < 4; k++)
        q[k] /= n;
}

void quaternionToMatrix(const double q[4], double m[3][4])
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

// Rotation vector (axis times angle, rad) taking unit quaternion a to b.
void rotationBetween(const double a[4], const double b[4], double v[3])
{
    // conj(a) * b
    const double w = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    double x = a[0] * b[1] - a[1] * b[0] - a[2] * b[3] + a[3] * b[2];
    double y = a[0] * b[2] + a[1] * b[3] - a[2] * b[0] - a[3] * b[1];
    double z = a[0] * b[3] - a[1] * b[2] + a[2] * b[1] - a[3] * b[0];
    const double s = std::sqrt(x * x + y * y + z * z);
    if (s < 1e-12) {
        v[0] = v[1] = v[2] = 0;
        return;
    }
    const double angle = 2 * std::atan2(s, std::fabs(w));
    const double sign = w < 0 ? -1.0 : 1.0;   // the short way round
    v[0] = sign * x / s * angle;
    v[1] = sign * y / s * angle;
    v[2] = sign * z / s * angle;
}

double length3(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void startFilter(MarkerFilter &f, const CObject &marker, double seconds)
{
    f.active = true;
    f.time = seconds;
    for (int k = 0; k < 3; k++) {
        f.translation[k] = marker.m_pattTrans[k][3];
        f.velocity[k] = 0;
        f.angularVelocity[k] = 0;
    }
    matrixToQuaternion(marker.m_pattTrans, f.rotation);
    std::memcpy(f.pose, marker.m_pattTrans, sizeof f.pose);
}

void stepFilter(MarkerFilter &f, const CObject &marker, double seconds)
{
    double interval = seconds - f.time;
    if (!(interval > 0))
        interval = FALLBACK_INTERVAL;
    f.time = seconds;
    const double derivativeAlpha = smoothing(DERIVATIVE_CUTOFF, interval);

    // Translation.
    double raw[3];
    for (int k = 0; k < 3; k++) {
        raw[k] = marker.m_pattTrans[k][3];
        const double v = (raw[k] - f.translation[k]) / interval;
        f.velocity[k] += derivativeAlpha * (v - f.velocity[k]);
    }
    // Speed across the view: the depth a pose gives is far noisier than its
    // sideways place and moves the drawing least.
    const double across = std::hypot(f.velocity[0], f.velocity[1]);
    const double alpha = smoothing(gPoseMinCutoff + gPoseBeta * across, interval);
    for (int k = 0; k < 3; k++)
        f.translation[k] += alpha * (raw[k] - f.translation[k]);

    // Rotation, its speed taken at the marker's corners.
    double q[4];
    matrixToQuaternion(marker.m_pattTrans, q);
    double step[3];
    rotationBetween(f.rotation, q, step);
    for (int k = 0; k < 3; k++)
        f.angularVelocity[k] += derivativeAlpha * (step[k] / interval - f.angularVelocity[k]);
    const double cornerRadius = marker.m_pattWidth / std::sqrt(2.0);
    const double turnAlpha =
        smoothing(gPoseMinCutoff + gPoseBeta * length3(f.angularVelocity) * cornerRadius, interval);
    // Normalised linear blend on the short arc: close enough to a slerp for
    // the small steps between frames.
    const double dot = f.rotation[0] * q[0] + f.rotation[1] * q[1] + f.rotation[2] * q[2] + f.rotation[3] * q[3];
    const double sign = dot < 0 ? -1.0 : 1.0;
    double n = 0;
    for (int k = 0; k < 4; k++) {
        f.rotation[k] += turnAlpha * (sign * q[k] - f.rotation[k]);
        n += f.rotation[k] * f.rotation[k];
    }
    n = std::sqrt(n);
    for (int k = 0; k < 4; k++)
        f.rotation[k] /= n;

    quaternionToMatrix(f.rotation, f.pose);
    for (int k = 0; k < 3; k++)
        f.pose[k][3] = f.translation[k];
}

}  // namespace

bool gSteadyPoses = true;
double gPoseMinCutoff = DEFAULT_MIN_CUTOFF;
double gPoseBeta = DEFAULT_BETA;

void updateSteadyPoses(double seconds)
{
    for (int i = 0; i < MARKER_COUNT; i++) {
        MarkerFilter &f = gFilters[i];
        const CObject &marker = gMarkerObjects[i];
        // Switched off, the filter forgets: switched on again it starts afresh.
        if (!gSteadyPoses || !marker.m_visible) {
            f.active = false;
            continue;
        }
        if (!f.active)
            startFilter(f, marker, seconds);
        else
            stepFilter(f, marker, seconds);
    }
}

const double (*drawnPose(int index))[4]
{
    const MarkerFilter &f = gFilters[index];
    if (gSteadyPoses && f.active)
        return f.pose;
    return gMarkerObjects[index].m_pattTrans;
}

void resetPoseFilter()
{
    std::memset(gFilters, 0, sizeof gFilters);
    gSteadyPoses = true;
    gPoseMinCutoff = DEFAULT_MIN_CUTOFF;
    gPoseBeta = DEFAULT_BETA;
}
