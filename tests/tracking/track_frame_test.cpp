// The tracking step itself: which pose estimate a marker gets, which of two
// detections of one pattern counts, what a frame without markers or without
// a frame does, and the detection failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "harness/pose_error.h"
#include "ar/detect.h"
#include "ar/param.h"
#include "ar/pose.h"
#include "state/layout_scene.h"
#include "vcam/scene.h"
#include "video/video.h"
#include "video/video_record.h"
#include "video/video_watch.h"
#include "vcam/virtual_camera.h"
#include "markers/tracking.h"
#include "platform/app_clock.h"
#include "tracking_fixture.h"

namespace {

int gRedisplays = 0;
int gJoystickPolls = 0;

void countRedisplay() { gRedisplays++; }
void countJoystickPoll() { gJoystickPolls++; }
// The process ends inside the tracking step, past every destructor: the hook
// also removes what the test made.
std::string gScratchLeftAtExit;
void reportCleanup()
{
    std::fprintf(stderr, "cleanup hook ran\n");
    std::error_code ignored;
    std::filesystem::remove_all(gScratchLeftAtExit, ignored);
}

class TrackFrame : public TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        gRedisplays = gJoystickPolls = 0;
        setTrackingHooks(TrackingHooks{countJoystickPoll, countRedisplay, nullptr, reportCleanup});
    }

    // The scene as a file in the scratch directory, for the synthetic source.
    std::string sceneFile(const Scene &scene, const char *name)
    {
        std::string text;
        EXPECT_TRUE(sceneText(scene, "made by the test\n", text));
        const std::string path = scratch.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// A camera 450 mm from the laser, from the front and above, no noise.
void frontViewScene(Scene *scene)
{
    sceneInit(scene);
    const double eye[3] = {40, -250, 380};
    const double target[3] = {40, 60, 0};
    for (int i = 0; i < 3; i++) {
        scene->eye[i] = eye[i];
        scene->target[i] = target[i];
    }
}

void expectSamePose(const double got[3][4], const double want[3][4])
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(got[r][c], want[r][c]) << "element " << r << "," << c;
}

// Within 1 % of the distance and 1.5 degrees of the virtual camera's truth.
void expectTruePose(const double got[3][4], int sceneMarker, long frame)
{
    double truth[3][4];
    ASSERT_EQ(vcamMarkerPose(sceneMarker, frame, truth), 1);
    EXPECT_LT(translationError(got, truth), 0.01 * truth[2][3]);
    EXPECT_LT(rotationErrorDeg(got, truth), 1.5);
}

TEST_F(TrackFrame, TheRunsFirstPoseIsFreshAndANewcomerContinuesFromAnAllZeroPose)
{
    static Scene scene;
    frontViewScene(&scene);
    const int laser = sceneAddMarker(&scene, "laser", gMarkerObjects[MK_LASER].m_pattName, 29.3, 0, 0, 0);
    const int mirror = sceneAddMarker(&scene, "mirror1", gMarkerObjects[MK_MIRROR_1].m_pattName, 29.3, 120, 80, 30);
    ASSERT_TRUE(startTracking(syntheticSource(sceneFile(scene, "two.scene")), gCameraParam.m_cparamName));
    ASSERT_EQ(vcamPlaceMarker(mirror, 0, 0, 0, 0), 0);  // not on the table yet

    CObject &laserEntry = gMarkerObjects[MK_LASER];
    CObject &mirrorEntry = gMarkerObjects[MK_MIRROR_1];
    trackFrame();  // frame 0
    ASSERT_EQ(laserEntry.m_visible, 1);
    ASSERT_EQ(mirrorEntry.m_visible, 0);
    EXPECT_EQ(gFirstPose, 0);
    double fresh[3][4];
    arGetTransMat(&gMarkerInfo[MK_LASER], laserEntry.m_pattCenter, laserEntry.m_pattWidth, fresh);
    expectSamePose(laserEntry.m_pattTrans, fresh);
    expectTruePose(laserEntry.m_pattTrans, laser, 0);

    double laserBefore[3][4];
    std::memcpy(laserBefore, laserEntry.m_pattTrans, sizeof laserBefore);
    const double never[3][4] = {};
    expectSamePose(mirrorEntry.m_pattTrans, never);
    ASSERT_EQ(vcamPlaceMarker(mirror, 1, 120, 80, 30), 0);
    trackFrame();  // frame 1
    ASSERT_EQ(mirrorEntry.m_visible, 1);
    double continued[3][4];
    arGetTransMatCont(&gMarkerInfo[MK_MIRROR_1], never, mirrorEntry.m_pattCenter, mirrorEntry.m_pattWidth,
                      continued);
    expectSamePose(mirrorEntry.m_pattTrans, continued);
    expectTruePose(mirrorEntry.m_pattTrans, mirror, 1);
    arGetTransMatCont(&gMarkerInfo[MK_LASER], laserBefore, laserEntry.m_pattCenter, laserEntry.m_pattWidth,
                      continued);
    expectSamePose(laserEntry.m_pattTrans, continued);
    expectTruePose(laserEntry.m_pattTrans, laser, 1);
    EXPECT_EQ(m_infoSwitch, 1000);
}

// All markers lie on one table: a small marker's pose continued from its
// mirror image (a flipped fresh pose, kept by continuing frames) is turned
// back onto the table the other markers show.
TEST_F(TrackFrame, APoseContinuedMirroredOffTheTableIsTurnedBackOntoIt)
{
    static Scene scene;
    frontViewScene(&scene);
    const int laser = sceneAddMarker(&scene, "laser", gMarkerObjects[MK_LASER].m_pattName, 29.3, 0, 0, 0);
    sceneAddMarker(&scene, "mirror1", gMarkerObjects[MK_MIRROR_1].m_pattName, 29.3, 120, 80, 30);
    sceneAddMarker(&scene, "mirror2", gMarkerObjects[MK_MIRROR_2].m_pattName, 29.3, -60, 120, 60);
    const int small = sceneAddMarker(&scene, "pbs", gMarkerObjects[MK_PBS].m_pattName, 12.0, 60, 150, 20);
    ASSERT_TRUE(startTracking(syntheticSource(sceneFile(scene, "table.scene")), gCameraParam.m_cparamName));
    trackFrame();  // frame 0
    CObject &entry = gMarkerObjects[MK_PBS];
    ASSERT_EQ(entry.m_visible, 1);
    ASSERT_EQ(gMarkerObjects[MK_LASER].m_visible, 1);
    // The printed width is the scene's, so that poses compare with the truth;
    // the table's own width comes back after the test.
    const double tableWidth = entry.m_pattWidth;
    struct WidthBack {
        CObject &entry;
        double width;
        ~WidthBack() { entry.m_pattWidth = width; }
    } widthBack{entry, tableWidth};
    entry.m_pattWidth = 12.0;
    double pair[2][3][4], err[2], edge[2];
    ASSERT_EQ(arGetTransMatPair(&gMarkerInfo[MK_PBS], entry.m_pattCenter, entry.m_pattWidth, pair, err, edge), 2);
    double truth[3][4];
    ASSERT_EQ(vcamMarkerPose(small, 0, truth), 1);
    const int mirrored = rotationErrorDeg(pair[0], truth) < rotationErrorDeg(pair[1], truth) ? 1 : 0;
    ASSERT_GT(rotationErrorDeg(pair[mirrored], truth), 20.0);
    std::memcpy(entry.m_pattTrans, pair[mirrored], sizeof entry.m_pattTrans);

    trackFrame();  // frame 1: the same view
    ASSERT_EQ(entry.m_visible, 1);
    expectTruePose(gMarkerObjects[MK_LASER].m_pattTrans, laser, 1);
    double seen[3][4];
    ASSERT_EQ(vcamMarkerPose(small, 1, seen), 1);
    EXPECT_LT(rotationErrorDeg(entry.m_pattTrans, seen), 10.0);
}

// Two prints of the laser's pattern on one still image: pixel-identical
// copies (filmed through a lens without distortion, straight from above, and
// pasted at whole-pixel offsets, so their detections match equally well), or
// one of them with a blot on its pattern.
struct TwoPrintsCase {
    const char *name;
    bool blotFirst, blotSecond;
    int winner;  // 0: the one earlier in the detector's list, 1: the later
};

class TwoPrints : public TrackFrame, public ::testing::WithParamInterface<TwoPrintsCase> {
protected:
    // The image path; the camera file is written beside it.
    std::string makeImage(const TwoPrintsCase &c)
    {
        ARParam lens;
        EXPECT_EQ(arParamLoad(gCameraParam.m_cparamName, 1, &lens), 0);
        lens.dist_factor[2] = 0;  // no radial distortion
        lens.dist_factor[3] = 1;
        cameraFile = scratch.file("flat.dat");
        EXPECT_EQ(arParamSave(cameraFile.c_str(), 1, &lens), 0);

        static Scene scene;
        sceneInit(&scene);
        std::strcpy(scene.cparamName, cameraFile.c_str());
        // Straight down from 500 mm: the image's top lies towards +y.
        sceneAddMarker(&scene, "laser", gMarkerObjects[MK_LASER].m_pattName, 29.3, 0, 0, 0);
        EXPECT_EQ(vcamOpen(&scene), 0);
        int w = 0, h = 0;
        vcamInqSize(&w, &h);
        std::vector<unsigned char> filmed(static_cast<size_t>(w) * h * 3);
        EXPECT_EQ(vcamRender(0, filmed.data()), 0);
        double corner[4][2];
        EXPECT_EQ(vcamMarkerVertex(0, 0, corner), 1);
        vcamClose();

        // The black square and 3 px of its paper margin.
        int x0 = w, y0 = h, x1 = 0, y1 = 0;
        for (const auto &p : corner) {
            x0 = std::min(x0, static_cast<int>(std::floor(p[0])) - 3);
            y0 = std::min(y0, static_cast<int>(std::floor(p[1])) - 3);
            x1 = std::max(x1, static_cast<int>(std::ceil(p[0])) + 3);
            y1 = std::max(y1, static_cast<int>(std::ceil(p[1])) + 3);
        }
        cv::Mat source(h, w, CV_8UC3, filmed.data());
        cv::Mat image(h, w, CV_8UC3, cv::Scalar(150, 150, 150));
        const cv::Rect print(x0, y0, x1 - x0, y1 - y0);
        const cv::Point places[2] = {{60, 50}, {400, 300}};  // raster order: the first is met first
        const bool blots[2] = {c.blotFirst, c.blotSecond};
        for (int i = 0; i < 2; i++) {
            cv::Mat copy = image(cv::Rect(places[i].x, places[i].y, print.width, print.height));
            source(print).copyTo(copy);
            if (blots[i])
                copy(cv::Rect(print.width / 2 - 2, print.height / 2 - 2, 4, 4)) ^= cv::Scalar(255, 255, 255);
        }
        const std::string path = scratch.file("two-prints.png");
        EXPECT_TRUE(cv::imwrite(path, image));
        return path;
    }

    std::string cameraFile;
};

TEST_P(TwoPrints, TheMoreConfidentWinsAndOfEqualOnesTheEarlier)
{
    const TwoPrintsCase &c = GetParam();
    const std::string image = makeImage(c);
    ASSERT_TRUE(startTracking(stillImageSource(image), cameraFile.c_str()));
    trackFrame();
    ASSERT_EQ(gMarkerObjects[MK_LASER].m_visible, 1);

    // The same frame detected afresh gives the list the tracking step saw.
    ARMarkerInfo *info = nullptr;
    int count = 0;
    arDetectMarkerReset();
    ASSERT_EQ(arDetectMarker(gCurrentImage, gCameraParam.m_thresh, &info, &count), 0);
    std::vector<int> prints;
    for (int k = 0; k < count; k++)
        if (info[k].id == gMarkerObjects[MK_LASER].m_pattId)
            prints.push_back(k);
    ASSERT_EQ(prints.size(), 2u);
    const ARMarkerInfo &first = info[prints[0]], &second = info[prints[1]];
    if (!c.blotFirst && !c.blotSecond)
        ASSERT_EQ(first.cf, second.cf);
    else
        ASSERT_EQ(c.blotFirst, first.cf < second.cf) << first.cf << " " << second.cf;

    const ARMarkerInfo &won = c.winner == 0 ? first : second;
    const ARMarkerInfo &stored = gMarkerInfo[MK_LASER];
    EXPECT_EQ(stored.pos[0], won.pos[0]);
    EXPECT_EQ(stored.pos[1], won.pos[1]);
    EXPECT_EQ(stored.cf, won.cf);
    // The pose is the winner's: its origin lies on the winner's side of the image.
    const bool onTheLeft = gMarkerObjects[MK_LASER].m_pattTrans[0][3] < 0;
    EXPECT_EQ(onTheLeft, c.winner == 0);
}

const TwoPrintsCase TWO_PRINTS_CASES[] = {
    {"EqualPrints", false, false, 0},
    {"BlotOnTheFirst", true, false, 1},
    {"BlotOnTheSecond", false, true, 0},
};

std::string twoPrintsName(const ::testing::TestParamInfo<TwoPrintsCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoPrints, ::testing::ValuesIn(TWO_PRINTS_CASES), twoPrintsName);

// A camera that stalls: the display keeps its last frame under the caption
// (a redraw is asked when the loss starts and at each reopen), and the first
// frame after it is tracked as the run's first, not continued from the old pose.
TEST_F(TrackFrame, AStalledCameraIsReopenedAndTrackedAfresh)
{
    static Scene scene;
    frontViewScene(&scene);
    sceneAddMarker(&scene, "laser", gMarkerObjects[MK_LASER].m_pattName, 29.3, 0, 0, 0);
    ASSERT_TRUE(startTracking(syntheticSource(sceneFile(scene, "stall.scene")), gCameraParam.m_cparamName));
    CObject &laser = gMarkerObjects[MK_LASER];
    trackFrame();
    ASSERT_EQ(laser.m_visible, 1);
    const size_t bytes = static_cast<size_t>(gCameraParam.m_xsize) * gCameraParam.m_ysize * 3;
    const std::vector<ARUint8> last(gCurrentImage, gCurrentImage + bytes);
    laser.m_pattTrans[0][3] += 50.0;  // a continued estimate would start from here

    arVideoSetPaused(1);
    gRedisplays = 0;
    testing::internal::CaptureStdout();
    int shown = 0;  // turns that handed the display a frame while lost
    for (long until = platform::clock() + 10000; gVideoWatch.reopenAttempts < 1 && platform::clock() < until;) {
        gCurrentImage = nullptr;  // as the display turn leaves it
        trackFrame();
        if (gVideoWatch.lost && gCurrentImage) {
            shown++;
            ASSERT_EQ(std::vector<ARUint8>(gCurrentImage, gCurrentImage + bytes), last);
        }
    }
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(gVideoWatch.lost, 1) << said;
    EXPECT_EQ(gVideoWatch.reopenAttempts, 1);
    EXPECT_EQ(gRedisplays, 2) << "the loss and the reopen";
    EXPECT_EQ(shown, 2);
    EXPECT_NE(said.find("The camera is lost"), std::string::npos) << said;

    arVideoSetPaused(0);
    testing::internal::CaptureStdout();
    trackFrame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gVideoWatch.lost, 0);
    ASSERT_EQ(laser.m_visible, 1);
    double fresh[3][4];
    arGetTransMat(&gMarkerInfo[MK_LASER], laser.m_pattCenter, laser.m_pattWidth, fresh);
    expectSamePose(laser.m_pattTrans, fresh);
}

// A run of the virtual camera recorded as the tracking step grabbed it, then
// replayed through the file source: every frame gives the same marker poses.
TEST_F(TrackFrame, ARecordedRunReplaysToTheSamePoses)
{
    static Scene scene;
    frontViewScene(&scene);
    const int laser = sceneAddMarker(&scene, "laser", gMarkerObjects[MK_LASER].m_pattName, 29.3, 0, 0, 0);
    const int mirror = sceneAddMarker(&scene, "mirror1", gMarkerObjects[MK_MIRROR_1].m_pattName, 29.3, 120, 80, 30);
    ASSERT_EQ(sceneAddKey(&scene, mirror, 0.4, 1, 60, 140, 75), 0);  // slides and turns
    (void)laser;
    ASSERT_TRUE(startTracking(syntheticSource(sceneFile(scene, "run.scene")), gCameraParam.m_cparamName));
    const std::string video = scratch.file("run.mkv");
    testing::internal::CaptureStdout();
    ASSERT_EQ(arVideoRecordStart(video.c_str(), gCameraParam.m_xsize, gCameraParam.m_ysize, 30.0), 0);
    const int FRAMES = 12;
    const int entries[2] = {MK_LASER, MK_MIRROR_1};
    double seen[FRAMES][2][3][4];
    for (int f = 0; f < FRAMES; f++) {
        trackFrame();
        for (int e = 0; e < 2; e++) {
            ASSERT_EQ(gMarkerObjects[entries[e]].m_visible, 1) << "frame " << f;
            std::memcpy(seen[f][e], gMarkerObjects[entries[e]].m_pattTrans, sizeof seen[f][e]);
        }
    }
    arVideoRecordStop();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("12 frames written to " + video), std::string::npos);
    ASSERT_EQ(arVideoClose(), 0);

    // The replay starts the tracking afresh, as a new run would.
    arDetectMarkerReset();
    gFirstPose = 1;
    const std::string replay = stillImageSource(video);
    ASSERT_EQ(arVideoOpen(replay.c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    double worstMm = 0, worstDeg = 0;
    for (int f = 0; f < FRAMES; f++) {
        trackFrame();
        for (int e = 0; e < 2; e++) {
            ASSERT_EQ(gMarkerObjects[entries[e]].m_visible, 1) << "replayed frame " << f;
            worstMm = std::max(worstMm, translationError(gMarkerObjects[entries[e]].m_pattTrans, seen[f][e]));
            worstDeg = std::max(worstDeg, rotationErrorDeg(gMarkerObjects[entries[e]].m_pattTrans, seen[f][e]));
        }
    }
    EXPECT_LE(worstMm, 0.05);
    EXPECT_LE(worstDeg, 0.05);
    // The mirror moved during the run: the replay is no still picture.
    EXPECT_GT(translationError(seen[0][1], seen[FRAMES - 1][1]), 1.0);
}

TEST_F(TrackFrame, AFrameWithoutMarkersHidesEveryEntryAndStillAsksForARedisplay)
{
    static Scene scene;
    sceneInit(&scene);  // an empty table
    ASSERT_TRUE(startTracking(syntheticSource(sceneFile(scene, "empty.scene")), gCameraParam.m_cparamName));
    for (CObject &entry : gMarkerObjects)
        entry.m_visible = 1;
    trackFrame();
    for (int i = 0; i < MARKER_COUNT; i++)
        EXPECT_EQ(gMarkerObjects[i].m_visible, 0) << i;
    EXPECT_EQ(gRedisplays, 1);
    EXPECT_EQ(gJoystickPolls, 1);
    EXPECT_NE(gCurrentImage, nullptr);
    EXPECT_EQ(gFirstPose, 1);  // nothing was posed
    EXPECT_EQ(gFrameCount, 1);
}

TEST_F(TrackFrame, WithoutANewFrameNothingChangesAndNoRedisplayIsAsked)
{
    static Scene scene;
    sceneInit(&scene);
    ASSERT_TRUE(startTracking(syntheticSource(sceneFile(scene, "empty.scene")), gCameraParam.m_cparamName));
    ASSERT_EQ(arVideoCapStop(), 0);  // a stopped source hands out no frame
    for (CObject &entry : gMarkerObjects)
        entry.m_visible = 1;
    trackFrame();
    for (int i = 0; i < MARKER_COUNT; i++)
        EXPECT_EQ(gMarkerObjects[i].m_visible, 1) << i;
    EXPECT_EQ(gRedisplays, 0);
    EXPECT_EQ(gJoystickPolls, 1);
    EXPECT_EQ(gCurrentImage, nullptr);
    EXPECT_EQ(gFrameCount, 1);  // the turn still counts
}

using TrackFrameDeathTest = TrackFrame;

TEST_F(TrackFrameDeathTest, ADetectionFailureShowsItsBoxCleansUpAndExitsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static Scene scene;
    sceneInit(&scene);
    // Camera parameters loaded but never made current: the detector has no
    // image size and refuses every frame.
    ASSERT_TRUE(startTracking(syntheticSource(sceneFile(scene, "empty.scene")), gCameraParam.m_cparamName, false));
    gScratchLeftAtExit = scratch.path();
    EXPECT_EXIT(trackFrame(), ::testing::ExitedWithCode(0), "\\[Error!\\] in arDetectMarker\n.*cleanup hook ran");
}

}  // namespace
