#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ar/param.h"
#include "ar/table_memory.h"
#include "ar_test_support.h"

namespace {

class TableMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAr();
        arTableMemoryForget();
    }
    void TearDown() override
    {
        arTableMemoryForget();
        resetAr();
    }
};

void unit(double v[3])
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int r = 0; r < 3; r++) v[r] /= n;
}

double angleDeg(const double a[3], const double b[3])
{
    return std::acos(std::min(1.0, a[0] * b[0] + a[1] * b[1] + a[2] * b[2])) * 180.0 / M_PI;
}

// The table's face, 3 degrees off the optical axis, as a rig's camera sees it.
const double TABLE[3] = {std::sin(3.0 * M_PI / 180.0), 0.0, -std::cos(3.0 * M_PI / 180.0)};

// A marker on the table seen along the line of sight towards (sx, sy, 1):
// its true pose faces the table, the other is mirrored about that line.
ARPosePair pairSeenAlong(double sx, double sy, double edge0 = 0.1, double edge1 = 0.1)
{
    double d[3] = {sx, sy, 1.0};
    unit(d);
    const double along = TABLE[0] * d[0] + TABLE[1] * d[1] + TABLE[2] * d[2];
    double mirror[3];
    for (int r = 0; r < 3; r++) mirror[r] = 2.0 * along * d[r] - TABLE[r];
    ARPosePair p = {};
    p.count = 2;
    for (int r = 0; r < 3; r++) {
        p.conv[0][r][2] = TABLE[r];
        p.conv[1][r][2] = mirror[r];
    }
    p.edge[0] = edge0;
    p.edge[1] = edge1;
    return p;
}

// A lone marker held still leaves its two poses tied; slid about, its
// mirrored pose wanders off and the table is what stays.
TEST_F(TableMemoryTest, ALoneMarkerShowsTheTableOnceItIsMoved)
{
    double face[3];
    for (int frame = 0; frame < 60; frame++) {
        const ARPosePair p = pairSeenAlong(0.15, -0.1);
        arTableMemoryLearn(&p, 1);
        EXPECT_EQ(arTableMemoryFace(face), 0) << "still, frame " << frame;
    }
    int claimedAt = -1;
    for (int frame = 0; frame < 40; frame++) {
        // Slid at about 100 mm/s at 500 mm: the line of sight turns 0.4 degrees a frame.
        const ARPosePair p = pairSeenAlong(0.15 - 0.007 * frame, -0.1 + 0.003 * frame);
        arTableMemoryLearn(&p, 1);
        if (arTableMemoryFace(face) == 1 && claimedAt < 0) claimedAt = frame;
    }
    EXPECT_GE(claimedAt, 0);
    EXPECT_LE(claimedAt, 30);
    ASSERT_EQ(arTableMemoryFace(face), 1);
    // Passing the point where the line of sight meets the table square on,
    // its mirrored pose joins the table's for a few frames.
    EXPECT_LT(angleDeg(face, TABLE), 0.5);
}

// Several markers agree at once; the one whose edges fit worse adds less.
TEST_F(TableMemoryTest, MarkersThatAgreeShowTheTableWithinFrames)
{
    const std::vector<ARPosePair> bench = {pairSeenAlong(0.2, 0.1), pairSeenAlong(-0.2, 0.15),
                                           pairSeenAlong(0.1, -0.2), pairSeenAlong(-0.15, -0.1, 0.1, 0.02)};
    double face[3];
    int frames = 0;
    while (arTableMemoryFace(face) == 0 && frames < 10) {
        arTableMemoryLearn(bench.data(), (int)bench.size());
        frames++;
    }
    EXPECT_LE(frames, 4);
    EXPECT_LT(angleDeg(face, TABLE), 0.1);
}

// Kept per camera: other camera parameters or another view start afresh.
TEST_F(TableMemoryTest, AnotherCameraOrViewForgetsTheTable)
{
    useTestCamera();
    const std::vector<ARPosePair> bench = {pairSeenAlong(0.2, 0.1), pairSeenAlong(-0.2, 0.15),
                                           pairSeenAlong(0.1, -0.2)};
    auto learn = [&] {
        for (int frame = 0; frame < 10; frame++) arTableMemoryLearn(bench.data(), (int)bench.size());
    };
    double face[3];
    EXPECT_EQ(arTableMemoryCheckCamera("scene a"), 1) << "nothing learnt yet";
    learn();
    EXPECT_EQ(arTableMemoryCheckCamera("scene a"), 0);
    EXPECT_EQ(arTableMemoryFace(face), 1);
    EXPECT_EQ(arTableMemoryCheckCamera("scene b"), 1);
    EXPECT_EQ(arTableMemoryFace(face), 0);
    learn();
    arParam.mat[0][0] += 1.0;  // another focal length
    EXPECT_EQ(arTableMemoryCheckCamera("scene b"), 1);
    EXPECT_EQ(arTableMemoryFace(face), 0);
}

// A marker held still shows the same picture, and with it the same error of
// its corners: only a move of a couple of pixels is a new view.
TEST_F(TableMemoryTest, OnlyAMovedMarkerShowsANewView)
{
    const double at[2] = {320.0, 240.0}, jitter[2] = {320.4, 239.7}, moved[2] = {322.5, 240.0};
    EXPECT_EQ(arTableMemoryNewView(4, at), 1) << "seen for the first time";
    EXPECT_EQ(arTableMemoryNewView(4, jitter), 0);
    EXPECT_EQ(arTableMemoryNewView(4, at), 0);
    EXPECT_EQ(arTableMemoryNewView(7, at), 1) << "another marker's views are its own";
    EXPECT_EQ(arTableMemoryNewView(4, moved), 1);
    EXPECT_EQ(arTableMemoryNewView(4, moved), 0) << "measured from the last new view";
    arTableMemoryForget();
    EXPECT_EQ(arTableMemoryNewView(4, moved), 1);
}

// Off the table on evidence of many frames, not of one.
TEST_F(TableMemoryTest, AMarkerCountsAsOffTheTableWhileMostFramesSaySo)
{
    const double own = 0.01;  // px^2
    // Its own face, tilted off the table's by degrees.
    auto tilted = [](double degrees, double face[3]) {
        const double t = (3.0 + degrees) * M_PI / 180.0;
        face[0] = std::sin(t);
        face[1] = 0.0;
        face[2] = -std::cos(t);
    };
    const struct {
        const char *what;
        double tilt;          // degrees, its own face off the table's
        double flat, spiked;  // the table's fit on most frames, and on every fourth
        bool off;             // after a second of such frames
    } cases[] = {
        {"on the table: twice its own fit", 1.0, 0.02, 0.02, false},
        {"on the table, a bad frame now and then", 1.0, 0.02, 0.6, false},
        {"tilted: clearly worse on every frame", 12.0, 0.2, 0.2, true},
        {"tilted, the table's fit near the limit but below it", 12.0, 0.1, 0.1, false},
        {"5 degrees off, fitting worse: a lens a little off", 5.0, 0.2, 0.2, false},
        {"11 degrees off, fitting a little worse: corners a little off", 11.0, 0.05, 0.05, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        arTableMemoryForget();
        double face[3];
        tilted(c.tilt, face);
        int off = 0;
        for (int frame = 0; frame < 30; frame++)
            off = arTableMemoryOffTable(2, face, own, TABLE, frame % 4 == 3 ? c.spiked : c.flat);
        EXPECT_EQ(off == 1, c.off);
        EXPECT_EQ(arTableMemoryOffTable(3, face, own, TABLE, c.flat), 0) << "another marker's frames are its own";
    }
    // From tilted back to flat, and the frames it takes each way.
    arTableMemoryForget();
    double away[3], flat[3];
    tilted(15.0, away);
    tilted(0.5, flat);
    int offAt = -1, onAt = -1;
    for (int frame = 0; frame < 30; frame++)
        if (arTableMemoryOffTable(5, away, own, TABLE, 0.3) && offAt < 0) offAt = frame;
    for (int frame = 0; frame < 30; frame++)
        if (!arTableMemoryOffTable(5, flat, own, TABLE, 0.015) && onAt < 0) onAt = frame;
    EXPECT_GE(offAt, 5);
    EXPECT_LE(offAt, 15);
    EXPECT_GE(onAt, 3);
    EXPECT_LE(onAt, 15);
}

}  // namespace
