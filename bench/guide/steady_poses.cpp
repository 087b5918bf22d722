// steady-poses: jitter and lag of the drawn marker corners with and without
// steady poses, on the virtual camera through the trainer's own tracking step.
//
//   steady-poses [FRAMES [MIN_CUTOFF BETA]]   (default 300 frames per scene and
//                                            the filter's own settings)
//
// Jitter: standard deviation (px) of each drawn corner over the frames of a
// still scene, the root mean square over the corners of every marker seen in
// every frame. Lag: on a scene with a moving marker, the mean distance (px)
// from the drawn corners to the true ones while it moves, beside the mean
// distance a corner travels in one frame.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ar/param.h"
#include "ar/pattern.h"
#include "vcam/scene.h"
#include "video/video.h"
#include "vcam/virtual_camera.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "markers/tracking.h"
#include "platform/paths.h"

namespace {

double gMinCutoff, gBeta;   // the settings measured

std::string videoConfig(const std::string &scene)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<video>\n  <source>synthetic</source>\n  <scene>" + scene +
           "</scene>\n  <paced>0</paced>\n  <flipV>0</flipV>\n</video>\n";
}

bool startTracking(const std::string &scene)
{
    arVideoReset();
    arParamReset();
    arPattReset();
    resetMarkerTable();
    resetPoseFilter();
    gPoseMinCutoff = gMinCutoff;
    gPoseBeta = gBeta;
    if (arVideoOpen(videoConfig(scene).c_str()) < 0)
        return false;
    arVideoInqSize(&gCameraParam.m_xsize, &gCameraParam.m_ysize);
    ARParam wparam;
    if (arParamLoad(gCameraParam.m_cparamName, 1, &wparam) < 0)
        return false;
    arParamChangeSize(&wparam, gCameraParam.m_xsize, gCameraParam.m_ysize, &gCameraParam.m_cparam);
    arInitCparam(&gCameraParam.m_cparam);
    for (CObject &entry : gMarkerObjects)
        if ((entry.m_pattId = arLoadPatt(entry.m_pattName)) < 0)
            return false;
    return arVideoCapStart() == 0;
}

// Observed pixel of marker point (x, y, 0) under pose.
void project(const double pose[3][4], double x, double y, double out[2])
{
    const ARParam &p = gCameraParam.m_cparam;
    double c[3];
    for (int r = 0; r < 3; r++)
        c[r] = pose[r][0] * x + pose[r][1] * y + pose[r][3];
    double h[3];
    for (int r = 0; r < 3; r++)
        h[r] = p.mat[r][0] * c[0] + p.mat[r][1] * c[1] + p.mat[r][2] * c[2] + p.mat[r][3];
    arParamIdeal2Observ(p.dist_factor, h[0] / h[2], h[1] / h[2], &out[0], &out[1]);
}

void corners(const double pose[3][4], double w, double out[4][2])
{
    const double s[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int k = 0; k < 4; k++)
        project(pose, s[k][0] * w / 2, s[k][1] * w / 2, out[k]);
}

// Scene marker of each marker-table entry (-1 for none), by pattern file.
void sceneMarkers(const Scene &scene, int map[MARKER_COUNT])
{
    for (int i = 0; i < MARKER_COUNT; i++) {
        map[i] = -1;
        for (int m = 0; m < scene.markerNum; m++)
            if (std::strcmp(scene.marker[m].pattName, gMarkerObjects[i].m_pattName) == 0)
                map[i] = m;
    }
}

struct Run {
    // Jitter: per marker and corner, sums over the frames.
    double sum[MARKER_COUNT][4][2] = {}, sumSq[MARKER_COUNT][4][2] = {};
    int seen[MARKER_COUNT] = {};
    // Lag of the moving marker.
    double lagSum = 0, travelSum = 0, rawSum = 0;
    int lagFrames = 0;
};

// Tracks frames of scene with steady poses on or off; the moving marker
// (marker-table index, -1 for none) is measured against the truth.
bool track(const std::string &scenePath, int frames, bool steady, int moving, Run &run)
{
    Scene scene;
    if (sceneLoad(scenePath.c_str(), &scene) < 0 || !startTracking(scenePath))
        return false;
    gSteadyPoses = steady;
    int map[MARKER_COUNT];
    sceneMarkers(scene, map);
    double previousTruth[4][2] = {};
    bool hasPrevious = false;
    for (int f = 0; f < frames; f++) {
        trackFrame();
        updateSteadyPoses(f / scene.rate);
        for (int i = 0; i < MARKER_COUNT; i++) {
            if (!gMarkerObjects[i].m_visible)
                continue;
            double drawn[4][2];
            corners(drawnPose(i), gMarkerObjects[i].m_pattWidth, drawn);
            run.seen[i]++;
            for (int k = 0; k < 4; k++)
                for (int a = 0; a < 2; a++) {
                    run.sum[i][k][a] += drawn[k][a];
                    run.sumSq[i][k][a] += drawn[k][a] * drawn[k][a];
                }
            if (i != moving || map[i] < 0)
                continue;
            double truth[4][2], raw[4][2];
            if (vcamMarkerVertex(map[i], f, truth) != 1)
                continue;
            corners(gMarkerObjects[i].m_pattTrans, gMarkerObjects[i].m_pattWidth, raw);
            double travel = 0, lag = 0, rawError = 0;
            for (int k = 0; k < 4; k++) {
                // Nearest true corner: the orders of the two corner lists differ.
                double best = 1e30, bestRaw = 1e30;
                for (int t = 0; t < 4; t++) {
                    best = std::fmin(best, std::hypot(drawn[k][0] - truth[t][0], drawn[k][1] - truth[t][1]));
                    bestRaw = std::fmin(bestRaw, std::hypot(raw[k][0] - truth[t][0], raw[k][1] - truth[t][1]));
                }
                lag += best / 4;
                rawError += bestRaw / 4;
                if (hasPrevious)
                    travel += std::hypot(truth[k][0] - previousTruth[k][0], truth[k][1] - previousTruth[k][1]) / 4;
            }
            // Only frames in which it moves count.
            if (hasPrevious && travel > 1e-4) {
                run.lagSum += lag;
                run.rawSum += rawError;
                run.travelSum += travel;
                run.lagFrames++;
            }
            std::memcpy(previousTruth, truth, sizeof truth);
            hasPrevious = true;
        }
    }
    arVideoCapStop();
    arVideoClose();
    return true;
}

// RMS over the corners of markers seen in every frame of their per-corner
// standard deviation.
double jitter(const Run &run, int frames)
{
    double sum = 0;
    int n = 0;
    for (int i = 0; i < MARKER_COUNT; i++) {
        if (run.seen[i] != frames)
            continue;
        for (int k = 0; k < 4; k++)
            for (int a = 0; a < 2; a++) {
                const double mean = run.sum[i][k][a] / frames;
                sum += run.sumSq[i][k][a] / frames - mean * mean;
                n++;
            }
    }
    return n ? std::sqrt(sum / n) : NAN;
}

// A copy of the shipped Denisyuk scene with more lines, written to the
// temporary folder; a line of the copy whose first word starts one of the
// more lines is left out (a scene names each setting once).
std::string writeScene(const char *name, const char *more)
{
    std::ifstream in(mapPath("Data\\Scenes\\denisyuk.scene"));
    std::ostringstream text;
    std::string line;
    const std::string added = std::string("\n") + more;
    while (std::getline(in, line)) {
        const std::string word = line.substr(0, line.find(' '));
        if (word == "key" || word.empty() || added.find("\n" + word + " ") == std::string::npos)
            text << line << "\n";
    }
    text << more;
    const char *tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/steady-poses-" + name + ".scene";
    std::ofstream(path) << text.str();
    return path;
}

}  // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    if (frames < 10 || argc == 3 || argc > 4) {
        std::fprintf(stderr, "usage: steady-poses [FRAMES >= 10 [MIN_CUTOFF BETA]]\n");
        return 1;
    }
    double minCutoff = gPoseMinCutoff, beta = gPoseBeta;
    if (argc == 4) {
        minCutoff = std::atof(argv[2]);
        beta = std::atof(argv[3]);
    }
    gMinCutoff = minCutoff;
    gBeta = beta;
    std::printf("steady poses: min cut-off %.2f Hz, beta %.3f s/mm; %d frames per scene\n\n", minCutoff, beta,
                frames);

    // A webcam's sensor: four times the shipped scene's noise, more blur.
    const struct {
        const char *name;
        std::string path;
    } still[] = {
        {"denisyuk.scene", mapPath("Data\\Scenes\\denisyuk.scene")},
        {"denisyuk, noise 10, blur 1.2", writeScene("noisy", "noise 10\nblur 1.2\n")},
    };
    std::printf("%-34s %12s %12s %8s\n", "jitter of drawn corners (std dev)", "off px", "on px", "off/on");
    for (const auto &s : still) {
        Run off, on;
        if (!track(s.path, frames, false, -1, off) || !track(s.path, frames, true, -1, on)) {
            std::fprintf(stderr, "steady-poses: cannot track %s\n", s.path.c_str());
            return 1;
        }
        const double jOff = jitter(off, frames), jOn = jitter(on, frames);
        std::printf("%-34s %12.4f %12.4f %8.2f\n", s.name, jOff, jOn, jOff / jOn);
    }
    std::printf("\n");

    std::printf("%-34s %12s %12s %12s %12s\n", "lag (moving marker)", "travel/frame", "raw error", "drawn off", "drawn on");
    const struct {
        const char *name;
        std::string path;
        int marker;
    } moving[] = {
        {"denisyuk-mirror-turning (mirror 1)", mapPath("Data\\Scenes\\denisyuk-mirror-turning.scene"), MK_MIRROR_1},
        // Mirror 2 slides 300 mm along -x in 3 s, from 1 s on.
        {"slide 100 mm/s (mirror 2)", writeScene("slide", "key mirror2 1 200 150 -45\nkey mirror2 4 -100 150 -45\n"),
         MK_MIRROR_2},
    };
    for (const auto &m : moving) {
        Run a, b;
        if (!track(m.path, frames, false, m.marker, a) || !track(m.path, frames, true, m.marker, b)) {
            std::fprintf(stderr, "steady-poses: cannot track %s\n", m.path.c_str());
            return 1;
        }
        const int n = b.lagFrames ? b.lagFrames : 1;
        std::printf("%-34s %12.3f %12.3f %12.3f %12.3f   (%d moving frames)\n", m.name, b.travelSum / n,
                    b.rawSum / n, a.lagSum / (a.lagFrames ? a.lagFrames : 1), b.lagSum / n, b.lagFrames);
    }
    return 0;
}
