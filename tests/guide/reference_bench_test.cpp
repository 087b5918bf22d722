// The reference bench compared with the markers on the table: distances and
// angle errors in the labels, the tolerance of "in place", missing markers,
// no laser marker, and a layout file edited while the hint is on.
#include "guide/guide_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "guide/guide_frame.h"
#include "markers/marker_table.h"
#include "optics/element_table.h"

namespace {

// Denisyuk section: mirror 2 at (200, 150) facing -45, plate 1 at (200, 350)
// facing 135; Fresnel section: only the splitter.
std::string layoutText(double mirror2X)
{
    std::ostringstream x;
    x << mirror2X;
    return "[DenyusyukuHologram]\n"
           "6番目のマーカーのx座標=" + x.str() + "\n"
           "6番目のマーカーのy座標=150\n"
           "6番目のマーカーの向き=-45\n"
           "7番目のマーカーのx座標=200\n"
           "7番目のマーカーのy座標=350\n"
           "7番目のマーカーの向き=135\n"
           "[FresnelHologram]\n"
           "4番目のマーカーのx座標=2\n"
           "4番目のマーカーのy座標=100\n"
           "4番目のマーカーの向き=180\n";
}

void writeLayout(const std::string &path, double mirror2X)
{
    std::ofstream(path, std::ios::binary) << layoutText(mirror2X);
}

// Marker index seen at laser-relative (x, y) with this mean angle (0..360).
void see(int index, double x, double y, double meanAngle)
{
    CObject &m = gMarkerObjects[index];
    m.m_visible = 1;
    m.m_laserRel.x = x;
    m.m_laserRel.y = y;
    m.m_laserRel.meanAngle = meanAngle;
}

const Ghost *find(const GhostList &list, int element)
{
    for (int i = 0; i < list.count; i++)
        if (list.ghost[i].element == element)
            return &list.ghost[i];
    return nullptr;
}

class ReferenceBenchTest : public GuideTest {
protected:
    ScratchDir dir;
    std::string layout = dir.file("layout.ini");
    void SetUp() override
    {
        GuideTest::SetUp();
        writeLayout(layout, 200);
        referenceLayoutPath = layout.c_str();
        gMarkerObjects[MK_LASER].m_visible = 1;
    }
};

struct PlaceCase {
    double x, y, meanAngle;
    const char *label;
    bool inPlace;
};

// Mirror 2 belongs at (200, 150) facing -45 (= 315).
const PlaceCase PLACE_CASES[] = {
    {230, 150, 315, "mirror 2: 30 mm, 0\xC2\xB0", false},
    {200, 150, 327, "mirror 2: 0 mm, 12\xC2\xB0", false},
    {203, 154, 317.9, "mirror 2: 5 mm, 3\xC2\xB0", true},     // 5.0 mm and 2.9 degrees: at the bounds
    {204, 154, 315, "mirror 2: 6 mm, 0\xC2\xB0", false},
    {200, 150, 311.5, "mirror 2: 0 mm, 4\xC2\xB0", false},    // 3.5 degrees
    {200, 150, 1.0, "mirror 2: 0 mm, 46\xC2\xB0", false},     // across the 0/360 seam
};

}  // namespace

TEST_F(ReferenceBenchTest, LabelsNameTheDistanceAndTheAngleToTheLaidOutPlace)
{
    for (const PlaceCase &c : PLACE_CASES) {
        SCOPED_TRACE(c.label);
        see(MK_MIRROR_2, c.x, c.y, c.meanAngle);
        GhostList list;
        compareWithReferenceBench(0, list);
        ASSERT_TRUE(list.hasSection);
        ASSERT_EQ(list.count, 2);
        const Ghost *g = find(list, MK_MIRROR_2);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->seen);
        EXPECT_EQ(std::string(g->label), c.label);
        EXPECT_EQ(g->inPlace, c.inPlace);
        EXPECT_DOUBLE_EQ(g->x, 200);
        EXPECT_DOUBLE_EQ(g->y, 150);
        EXPECT_DOUBLE_EQ(g->angle, -45);
    }
}

TEST_F(ReferenceBenchTest, MissingMarkersAndAMissingLaserShowEveryGhost)
{
    see(MK_MIRROR_2, 200, 150, 315);
    GhostList list;
    compareWithReferenceBench(0, list);
    const Ghost *plate = find(list, MK_HOLOGRAM_1);
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->seen);
    EXPECT_FALSE(plate->inPlace);
    EXPECT_EQ(std::string(plate->label), "hologram plate 1: not on the table");
    EXPECT_EQ(list.misplaced, 1);

    // Without the laser marker no pose can be related to the bench.
    gMarkerObjects[MK_LASER].m_visible = 0;
    compareWithReferenceBench(0, list);
    EXPECT_FALSE(list.laserSeen);
    EXPECT_EQ(list.misplaced, 2);
    EXPECT_FALSE(find(list, MK_MIRROR_2)->seen);
}

TEST_F(ReferenceBenchTest, SectionsMethodsAndFileEditsAreFollowedWithoutTouchingTheBench)
{
    place(MK_MIRROR_1, 12, 34, 56);
    OpticalElement before[ELEMENT_COUNT];
    std::memcpy(before, elementTable, sizeof before);

    GhostList list;
    compareWithReferenceBench(1, list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.ghost[0].element, MK_PBS);
    compareWithReferenceBench(2, list);
    EXPECT_FALSE(list.hasSection);
    EXPECT_EQ(list.count, 0);
    compareWithReferenceBench(3, list);
    EXPECT_EQ(list.method, -1);
    EXPECT_EQ(std::memcmp(before, elementTable, sizeof before), 0);

    see(MK_MIRROR_2, 230, 150, 315);
    compareWithReferenceBench(0, list);
    EXPECT_STREQ(find(list, MK_MIRROR_2)->label, "mirror 2: 30 mm, 0\xC2\xB0");
    // The instructor moves mirror 2 in the file: the next comparison reads it.
    // (A file of another size: two writes may share a time stamp.)
    writeLayout(layout, 230.5);
    compareWithReferenceBench(0, list);
    EXPECT_TRUE(find(list, MK_MIRROR_2)->inPlace);
    EXPECT_EQ(std::memcmp(before, elementTable, sizeof before), 0);
}

TEST_F(ReferenceBenchTest, NothingIsComparedWhileALayoutIsShownInPlaceOfTheMarkers)
{
    gShowReferenceBench = true;
    see(MK_MIRROR_2, 230, 150, 315);
    updateGuide();
    EXPECT_EQ(gFrameGhosts.count, 2);
    opticalModel = 1;
    updateGuide();
    EXPECT_EQ(gFrameGhosts.method, -1);
    EXPECT_EQ(gFrameGhosts.count, 0);
    EXPECT_EQ(frameGhosts(), &gFrameGhosts);
    resetGuideFrame();
}
