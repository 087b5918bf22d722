// The tracking step.
//
// [SECTION] Hooks and the best detection
// [SECTION] Poses on the table
// [SECTION] A lost camera's last frame
// [SECTION] The tracking turn

#include "markers/tracking.h"

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/pose.h"
#include "ar/table_memory.h"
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
#include <cstring>
#include <vector>

namespace {

// [SECTION] Hooks and the best detection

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

// [SECTION] Poses on the table

// A square's own two poses, as arGetTransMatPair gives them.
struct OwnPoses {
    double conv[2][3][4];
    double err[2];
};

double faceCos(const double conv[3][4], const double face[3])
{
    return conv[0][2] * face[0] + conv[1][2] * face[1] + conv[2][2] * face[2];
}

// A marker held off the table on purpose (ar/table_memory.h) keeps a pose of
// its own: the continued one, or, while that still lies on the table (it was
// held there before), the better fitting of its square's two. True when it is
// held off.
bool keepOffTable(int i, const ARMarkerInfo &info, const OwnPoses &mine, const double table[3])
{
    CObject &entry = gMarkerObjects[i];
    double onTable[3][4];
    const double tableFit = arGetTransMatOnPlane(&info, entry.m_pattCenter, entry.m_pattWidth, table, onTable);
    if (tableFit < 0.0)
        return false;
    // Of its own poses the face nearest the table (on the table, one lies
    // within a few degrees of it), and the better fit.
    const int k = faceCos(mine.conv[1], table) > faceCos(mine.conv[0], table) ? 1 : 0;
    const double face[3] = {mine.conv[k][0][2], mine.conv[k][1][2], mine.conv[k][2][2]};
    const double ownFit = mine.err[0] < mine.err[1] ? mine.err[0] : mine.err[1];
    if (!arTableMemoryOffTable(i, face, ownFit, table, tableFit))
        return false;
    if (faceCos(entry.m_pattTrans, table) >= TABLE_MEMORY_OFF_COS)
        std::memcpy(entry.m_pattTrans, mine.conv[0], sizeof entry.m_pattTrans);
    return true;
}

// All markers lie on one table: a pose mirrored off it (a small square's
// fresh pose, which continuing frames would then keep) takes the other pose
// of its square's pair when that one lies on the table, and a pose still
// tilted off it settles onto it where the corners allow. The table is the one
// remembered from earlier frames (ar/table_memory.h), which also serves a
// marker seen alone; before one is remembered (or while a moved camera's
// is learnt anew), the one this frame's markers agree on; without either,
// poses stay as continued. Two markers can agree on a wrong table (both
// seen face-on near the middle of the frame), many frames hardly.
void keepPosesOnTable(const ARMarkerInfo *info, const int *detection)
{
    static ARPosePair pairs[MARKER_COUNT];
    static OwnPoses own[MARKER_COUNT];
    static int entryOf[MARKER_COUNT], choice[MARKER_COUNT];
    arTableMemoryCheckCamera(arVideoScenePath());
    int count = 0;
    for (int i = 0; i < MARKER_COUNT; i++) {
        CObject &entry = gMarkerObjects[i];
        if (!entry.m_visible || detection[i] < 0)
            continue;
        OwnPoses &mine = own[count];
        double edge[2];
        if (arGetTransMatPair(&info[detection[i]], entry.m_pattCenter, entry.m_pattWidth, mine.conv, mine.err, edge) <
            2)
            continue;
        const double (*conv)[3][4] = mine.conv;
        const double *err = mine.err;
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
    double table[3], remembered[3];
    const int seen = arChoosePosesOnTable(pairs, count, choice, table);
    const int known = arTableMemoryFace(remembered);
    // The votes are the poses as they came, before the table chose among
    // them; once there is a table, only of the markers that show a new view.
    static ARPosePair votes[MARKER_COUNT];
    int voters = 0;
    for (int n = 0; n < count; n++)
        if (arTableMemoryNewView(entryOf[n], info[detection[entryOf[n]]].pos) || !known)
            votes[voters++] = pairs[n];
    arTableMemoryLearn(votes, voters);
    double off = AR_SETTLE_FRAME_DEG;
    if (known) {
        for (int r = 0; r < 3; r++)
            table[r] = remembered[r];
        arChooseOnFace(pairs, count, table, choice);
        off = AR_SETTLE_REMEMBERED_DEG;
    } else if (!seen) {
        return;
    }
    for (int n = 0; n < count; n++) {
        const int i = entryOf[n];
        CObject &entry = gMarkerObjects[i];
        if (keepOffTable(i, info[detection[i]], own[n], table))
            continue;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++)
                entry.m_pattTrans[r][c] = pairs[n].conv[choice[n]][r][c];
        double err = pairs[n].err[choice[n]];
        arSettleOnTable(&info[detection[i]], entry.m_pattCenter, entry.m_pattWidth, table, entry.m_pattTrans, &err, off);
    }
}

// [SECTION] A lost camera's last frame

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

// Frames again after a loss: what was tracked before is history, and the
// camera may have been moved meanwhile.
void startTrackingAfresh()
{
    arDetectMarkerReset();
    arAcceptMarkersReset();
    arTableMemoryForget();
    gFirstPose = 1;
}

}  // namespace

// [SECTION] The tracking turn

void setTrackingHooks(const TrackingHooks &hooks)
{
    gTrackingHooks = hooks;
}

void trackDetections(const ARMarkerInfo *info, int count)
{
    for (CObject &entry : gMarkerObjects)
        entry.m_visible = 0;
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

    trackDetections(info, count);

    if (flgF1 == 1)
        call(gTrackingHooks.printDetectedMarkers);
    call(gTrackingHooks.postRedisplay);
}
