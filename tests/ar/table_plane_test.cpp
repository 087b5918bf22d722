#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ar/table_plane.h"

namespace {

// A pose whose face (the marker's z axis, in camera coordinates) points at
// tilt degrees from the camera's -z, towards azimuth degrees.
void poseFacing(double tilt, double azimuth, double conv[3][4])
{
    const double t = tilt * M_PI / 180.0, a = azimuth * M_PI / 180.0;
    const double z[3] = {std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), -std::cos(t)};
    // Any x across z, then y = z x x.
    double x[3] = {z[2], 0.0, -z[0]};
    const double lx = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    for (double &v : x) v /= lx;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int r = 0; r < 3; r++) {
        conv[r][0] = x[r];
        conv[r][1] = y[r];
        conv[r][2] = z[r];
        conv[r][3] = r == 2 ? 500.0 : 0.0;
    }
}

struct Marker {
    double tilt[2], azimuth[2];  // the pair's two faces
    double edge[2];              // their edge residuals
};

ARPosePair pairOf(const Marker &m)
{
    ARPosePair p;
    p.count = 2;
    for (int k = 0; k < 2; k++) {
        poseFacing(m.tilt[k], m.azimuth[k], p.conv[k]);
        p.err[k] = 0.1;
        p.edge[k] = m.edge[k];
    }
    return p;
}

TEST(TablePlaneTest, EachMarkerKeepsThePoseThatLiesOnTheTable)
{
    // The table faces 40 degrees off the view towards azimuth 30; a mirrored
    // pose tilts the other way about each marker's own line of sight.
    const Marker onTable = {{40.0, 38.0}, {30.0, 200.0}, {0.10, 0.12}};
    const Marker onTableB = {{42.0, 35.0}, {28.0, 215.0}, {0.08, 0.09}};
    const Marker flipped = {{36.0, 41.0}, {190.0, 31.0}, {0.10, 0.11}};    // its better edge fit is the mirror
    const Marker flippedBadly = {{36.0, 41.0}, {190.0, 31.0}, {0.10, 2.0}};  // the table's pose fits far worse
    const Marker standing = {{80.0, 75.0}, {120.0, 300.0}, {0.10, 0.11}};    // not on the table at all
    struct Case {
        const char *what;
        std::vector<Marker> markers;
        std::vector<int> choice;
        int table;
    } cases[] = {
        {"all on the table", {onTable, onTableB, onTable}, {0, 0, 0}, 1},
        {"one mirrored", {onTable, flipped, onTableB}, {0, 1, 0}, 1},
        {"mirrored, the table's pose fitting far worse", {onTable, flippedBadly, onTableB}, {0, 0, 0}, 1},
        {"one standing off the table", {onTable, standing, onTableB}, {0, 0, 0}, 1},
        {"a single marker has no table", {flipped}, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ARPosePair> pairs;
        for (const Marker &m : c.markers) pairs.push_back(pairOf(m));
        std::vector<int> choice(pairs.size(), -1);
        EXPECT_EQ(arChoosePosesOnTable(pairs.data(), (int)pairs.size(), choice.data()), c.table);
        EXPECT_EQ(choice, c.choice);
    }
}

}  // namespace
