#include "markers/tracking.h"

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/pose.h"
#include "ar/table_plane.h"
#include "ar/util.h"
#include "video/video.h"
#include "video/video_record.h"
#include "video/video_watch.h"
#include "markers/marker_table.h"
#include "markers/report_flags.h"
#include "platform/app_clock.h"
#include "platform/message_box.h"
#include "platform/translate.h"

#include <cstdlib>
#include <vector>

namespace {

TrackingHooks gTrackingHooks = {nullptr, nullptr, nullptr, nullptr};

void call(void (*hook)())
{
    if (hook)
        hook();
}

// First candidate of the pattern, replaced only by a strictly better one.
// An entry without a loaded pattern (-1) must not take the unmatched squares.
int bestDetection(const ARMarkerInfo *info, int count, int pattId)
{
    int best = -1;
    if (pattId < 0)
        return best;
    for (int k = 0; k < count; k++)
        if (info[k].id == pattId && (best < 0 || info[k].cf > info[best].cf))
            best = k;
    return best;
}

// All markers lie on one table: a pose mirrored off it (a small square's
// fresh pose, which continuing frames would then keep) takes the other pose
// of its square's pair when that one lies on the table the others agree on,
// and a pose still tilted off it settles onto it where the corners allow.
void keepPosesOnTable(const ARMarkerInfo *info, const int *detection)
{
    static ARPosePair pairs[MARKER_COUNT];
    static int entryOf[MARKER_COUNT], choice[MARKER_COUNT];
    // A table needs two markers to agree on it: alone, a square's pair is not solved again.
    int visible = 0;
    for (int i = 0; i < MARKER_COUNT; i++)
        visible += gMarkerObjects[i].m_visible && detection[i] >= 0;
    if (visible < 2)
        return;
    int count = 0;
    for (int i = 0; i < MARKER_COUNT; i++) {
        CObject &entry = gMarkerObjects[i];
        if (!entry.m_visible || detection[i] < 0)
            continue;
        double conv[2][3][4], err[2], edge[2];
        if (arGetTransMatPair(&info[detection[i]], entry.m_pattCenter, entry.m_pattWidth, conv, err, edge) < 2)
            continue;
        // The pose kept stands for the pair's pose nearer it, the other is the alternative.
        double near[2] = {0.0, 0.0};
        for (int k = 0; k < 2; k++)
            for (int r = 0; r < 3; r++)
                near[k] += conv[k][r][2] * entry.m_pattTrans[r][2];
        const int far = near[0] >= near[1] ? 1 : 0;
        ARPosePair &p = pairs[count];
        p.count = 2;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++) {
                p.conv[0][r][c] = entry.m_pattTrans[r][c];
                p.conv[1][r][c] = conv[far][r][c];
            }
        p.err[0] = err[1 - far];
        p.err[1] = err[far];
        p.edge[0] = edge[1 - far];
        p.edge[1] = edge[far];
        entryOf[count] = i;
        count++;
    }
    double table[3];
    if (!arChoosePosesOnTable(pairs, count, choice, table))
        return;
    for (int n = 0; n < count; n++) {
        const int i = entryOf[n];
        CObject &entry = gMarkerObjects[i];
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++)
                entry.m_pattTrans[r][c] = pairs[n].conv[choice[n]][r][c];
        double err = pairs[n].err[choice[n]];
        arSettleOnTable(&info[detection[i]], entry.m_pattCenter, entry.m_pattWidth, table, entry.m_pattTrans, &err);
    }
}

// The last frame, kept while the camera is lost: a reopen frees the source's
// buffers, and the display goes on showing that frame under the caption.
std::vector<ARUint8> gLostFrame;
ARUint8 *gLastImage = nullptr;  // the source's, valid until it is reopened

void keepLostFrame()
{
    const size_t bytes = static_cast<size_t>(gCameraParam.m_xsize) * gCameraParam.m_ysize * AR_VIDEO_PIX_SIZE;
    if (gLastImage && bytes > 0)
        gLostFrame.assign(gLastImage, gLastImage + bytes);
    gLastImage = nullptr;
}

// Frames again after a loss: what was tracked before is history.
void startTrackingAfresh()
{
    arDetectMarkerReset();
    arAcceptMarkersReset();
    gFirstPose = 1;
}

}  // namespace

void setTrackingHooks(const TrackingHooks &hooks)
{
    gTrackingHooks = hooks;
}

void trackFrame()
{
    if (cameraCaptureFlg == 0) {
        videoWatchReset();  // a paused tracker waits for no frame
        return;
    }
    if (gCameraParam.m_count == 0)
        arUtilTimerReset();
    gFrameCount = ++gCameraParam.m_count;
    if (gFlgCameraParamUpdate >= 0)
        gCameraParam.m_printThresh();
    call(gTrackingHooks.pollJoystick);

    ARUint8 *image = arVideoGetImage();
    if (!image) {
        arUtilSleep(2);
        const bool wasLost = gVideoWatch.lost != 0;
        if (videoWatchIdle(platform::clock())) {
            if (!wasLost)
                keepLostFrame();
            if (!gLostFrame.empty())
                gCurrentImage = gLostFrame.data();
            call(gTrackingHooks.postRedisplay);
        }
        return;
    }
    const long now = platform::clock();
    if (videoWatchFrame(now))
        startTrackingAfresh();
    arVideoRecordFrame(image, now);
    gCurrentImage = gLastImage = image;
    for (CObject &entry : gMarkerObjects)
        entry.m_visible = 0;

    ARMarkerInfo *info = nullptr;
    int count = 0;
    if (arDetectMarker(image, gCameraParam.m_thresh, &info, &count) < 0) {
        showMessageBox(N_("in arDetectMarker"), N_("Error!"));
        call(gTrackingHooks.cleanup);
        std::exit(0);
    }
    // A component drawn where there is none is the worst a frame can show:
    // reads that do not clearly name a printed marker are dropped here. The
    // poses are taken on the corners the border's edges fit.
    static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    arAcceptMarkers(image, info, count, checks);
    for (int i = 0; i < count; i++)
        arUseRefinedCorners(checks[i], &info[i]);

    int detection[MARKER_COUNT];
    for (int i = 0; i < MARKER_COUNT; i++) {
        CObject &entry = gMarkerObjects[i];
        int k = bestDetection(info, count, entry.m_pattId);
        detection[i] = k;
        if (k < 0)
            continue;
        m_infoSwitch = 1000;
        storeMarkerInfo(i, info[k]);
        computeEdgeAngle(i);
        // One flag for the whole table: only the run's very first pose starts
        // afresh; every later pose, even a newcomer's, continues from the last.
        if (gFirstPose == 1)
            arGetTransMat(&info[k], entry.m_pattCenter, entry.m_pattWidth, entry.m_pattTrans);
        else
            arGetTransMatCont(&info[k], entry.m_pattTrans, entry.m_pattCenter, entry.m_pattWidth,
                              entry.m_pattTrans);
        gFirstPose = 0;
        entry.m_visible = 1;
    }
    keepPosesOnTable(info, detection);

    if (flgF1 == 1)
        call(gTrackingHooks.printDetectedMarkers);
    call(gTrackingHooks.postRedisplay);
}
