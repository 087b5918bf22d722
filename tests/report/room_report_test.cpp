// The room page's figures of a bench, on the fixture log read as a lesson's
// events: every figure worked out by hand from the fixture's lines.
#include "report/room_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fixtureLines()
{
    std::ifstream in(REPORT_FIXTURE, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(RoomReport, FiguresOfABenchFromItsEvents)
{
    RoomBench bench;
    bench.name = "bench 1";
    std::ostringstream warnings;
    readTrainingLines(fixtureLines(), "lesson (bench 1)", bench.report, warnings);
    EXPECT_EQ(bench.report.skippedLines, 2) << warnings.str();
    roomFigures(bench);

    // Started at 0.1 s, ready first at 9.5 s.
    EXPECT_NEAR(bench.firstReady, 9.4, 1e-9);
    ASSERT_EQ(bench.exposures.size(), 2u);
    EXPECT_EQ(bench.exposures[0].method, 0);
    EXPECT_DOUBLE_EQ(bench.exposures[0].exposure.exposure, 88.0);
    EXPECT_EQ(bench.exposures[1].method, 1);
    EXPECT_DOUBLE_EQ(bench.exposures[1].exposure.exposure, 140.5);
    // Fresnel's reference incidence fails 30.04 .. 44.04 s; Denisyuk's from
    // the start (0.1 s) to 9.5 s; its object incidence to 4.0 s.
    ASSERT_EQ(bench.longestFailing.size(), 3u);
    EXPECT_EQ(bench.longestFailing[0].first, "reference incidence (Fresnel)");
    EXPECT_NEAR(bench.longestFailing[0].second, 14.0, 1e-9);
    EXPECT_EQ(bench.longestFailing[1].first, "reference incidence (Denisyuk)");
    EXPECT_NEAR(bench.longestFailing[1].second, 9.4, 1e-9);
    EXPECT_EQ(bench.longestFailing[2].first, "object incidence (Denisyuk)");
    EXPECT_NEAR(bench.longestFailing[2].second, 3.9, 1e-9);

    RoomReport room;
    room.benches.push_back(bench);
    RoomBench idle;
    idle.name = "bench 2";
    roomFigures(idle);
    room.benches.push_back(idle);
    const std::vector<std::vector<std::string>> rows = roomRows(room);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], "bench 1");
    EXPECT_EQ(rows[1][1], "9.4 s");
    EXPECT_EQ(rows[1][2], "Denisyuk 88.0 µJ/cm²\nFresnel 140.5 µJ/cm²");
    EXPECT_EQ(rows[2], (std::vector<std::string>{"bench 2", "never", "none", "none"}));
}

}  // namespace
