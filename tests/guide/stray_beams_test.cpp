// Where each beam ends and which beams leave the table: the laser-safety
// warning never misses a beam that leaves, and never flags one that ends.
#include "guide/guide_fixture.h"

#include <string>

#include "guide/stray_beams.h"

namespace {

struct StrayCase {
    const char *what;
    double tableRight;        // gTableArea x1
    int extra;                // element placed at (200, 300), -1 for none
    double extraAngle;
    int endElement;           // expected end of beam 0, -1 when it leaves
    const char *warning;      // expected single warning, "" for none
    double endX, endY;        // expected end point
};

// Beam 0 runs up +y; mirror 3 at (2, 300) turns it to +x along y = 300.
const StrayCase STRAY_CASES[] = {
    {"leaves past the mirror", 560, -1, 0, -1,
     "beam 1 leaves the table past mirror 3 \xE2\x80\x94 place the shielding slab", 560, 300},
    {"slab head-on stops it", 560, MK_SHIELDING_SLAB, -90, MK_SHIELDING_SLAB, "", 200, 300},
    {"slab along its face lets it pass", 560, MK_SHIELDING_SLAB, 0, -1,
     "beam 1 leaves the table past shielding slab \xE2\x80\x94 place the shielding slab", 560, 300},
    {"ends on the plate", 560, MK_HOLOGRAM_1, -90, MK_HOLOGRAM_1, "", 200, 300},
    // The trace lets the beam on past the meter it reads, and so does the plan.
    {"passes the power meter", 560, MK_POWER_METER, -90, -1,
     "beam 1 leaves the table past power meter \xE2\x80\x94 place the shielding slab", 560, 300},
    {"ends on the object", 560, MK_OBJECT, 0, MK_OBJECT, "", 200, 300},
    {"table edge before the plate", 100, MK_HOLOGRAM_1, -90, -1,
     "beam 1 leaves the table past mirror 3 \xE2\x80\x94 place the shielding slab", 100, 300},
};

}  // namespace

TEST_F(GuideTest, BeamEndsAndStrayBeamsFollowTheBench)
{
    for (const StrayCase &c : STRAY_CASES) {
        SCOPED_TRACE(c.what);
        initOpticalTables();
        resetGuideSettings();
        gTableArea[2] = c.tableRight;
        place(MK_MIRROR_3, 2, 300, -45);
        if (c.extra >= 0)
            place(c.extra, 200, 300, c.extraAngle);
        trace();

        BeamEnd end;
        findBeamEnd(0, gTableArea, end);
        EXPECT_EQ(end.endElement, c.endElement);
        EXPECT_EQ(end.leavesTable, c.endElement < 0);
        EXPECT_NEAR(end.endPoint[0], c.endX, 1.5);
        EXPECT_NEAR(end.endPoint[1], c.endY, 1.5);

        char warnings[BEAM_COUNT][STRAY_WARNING_SIZE];
        const int count = findStrayBeams(gTableArea, warnings);
        // No splitter: beam 1 runs on beam 0's path and is not listed again.
        ASSERT_EQ(count, c.warning[0] ? 1 : 0);
        if (count) {
            EXPECT_EQ(std::string(warnings[0]), c.warning);
        }
    }
}

TEST_F(GuideTest, AnEmptyTableLeavesPastTheLaserAndTheSplitBeamsAreListedApart)
{
    trace();
    char warnings[BEAM_COUNT][STRAY_WARNING_SIZE];
    ASSERT_EQ(findStrayBeams(gTableArea, warnings), 1);
    EXPECT_EQ(std::string(warnings[0]), "beam 1 leaves the table past the laser \xE2\x80\x94 place the shielding slab");
    BeamEnd end;
    findBeamEnd(0, gTableArea, end);
    EXPECT_EQ(end.lastVertex, 0);
    EXPECT_NEAR(end.endPoint[1], gTableArea[3], 1e-9);

    // A splitter sends beam 1 off to the side: both leave, each past the splitter.
    place(MK_PBS, 2, 100, 180);
    trace();
    ASSERT_EQ(findStrayBeams(gTableArea, warnings), 2);
    EXPECT_EQ(std::string(warnings[0]), "beam 1 leaves the table past beam splitter \xE2\x80\x94 place the shielding slab");
    EXPECT_EQ(std::string(warnings[1]), "beam 2 leaves the table past beam splitter \xE2\x80\x94 place the shielding slab");
}

TEST_F(GuideTest, TheShippedBenchesSendNoBeamOffTheTable)
{
    for (int method = 0; method < 3; method++) {
        SCOPED_TRACE(method);
        resetCore();
        traceLayout(method);
        char warnings[BEAM_COUNT][STRAY_WARNING_SIZE];
        EXPECT_EQ(findStrayBeams(gTableArea, warnings), 0);
    }
}
