/*
 * Writes small layout files to a temporary directory and checks which numbers loadReferenceLayout
 * puts into elementTable. The OPTICORA_G_DRIVE variable points the loader at that directory, so it
 * must be set before the first load. Each test starts with no file and with every element off its
 * start values, which separates an element read as 0 from one left untouched. The last test
 * reaches the loader through updateElementPositions and opticalModel.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "optics_fixture.h"
#include "platform/encoding.h"

namespace {

// Mixes awkward forms on purpose: spaces around the equals sign, a trailing comment, a repeated
// key, quotes, a second equals sign and text that is no number.
const char *const layoutText =
    "[DenyusyukuHologram]\r\n"
    "5番目のマーカーのx座標=12.5\r\n"
    "5番目のマーカーのy座標 =  -30.25  \r\n"
    "5番目のマーカーのz座標=7 ; comment\r\n"
    "5番目のマーカーの向き=45=x\r\n"
    "5番目のマーカーのx座標=99\r\n"
    "[FresnelHologram]\r\n"
    "7番目のマーカーのx座標=\"1.5\"\r\n"
    "7番目のマーカーのy座標=abc\r\n"
    "7番目のマーカーのz座標=0x10\r\n"
    "7番目のマーカーの向き=1e2\r\n"
    "24番目のマーカーのx座標=-.5\r\n"
    "24番目のマーカーのy座標=inf\r\n"
    "24番目のマーカーの向き=  +3.e1deg\r\n"
    "[TransferHologram]\r\n"
    "3番目のマーカーのy座標=40\r\n";

class ReferenceLayoutTest : public OpticsTest {
protected:
    void SetUp() override
    {
        OpticsTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = testing::TempDir() + "opticora_layout_" + std::to_string(getpid());
        std::string command = "mkdir -p '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        setenv("OPTICORA_G_DRIVE", dir_.c_str(), 1);
        // Every element off its start values, so a read of 0.0 shows.
        for (int i = 0; i < ELEMENT_COUNT; i++)
            place(i, 1000 + i, 2000 + i, 3000 + i);
    }
    void TearDown() override
    {
        // The file goes first, because remove fails on a directory that is not empty.
        std::remove((dir_ + "/HolographyData.ini").c_str());
        std::remove(dir_.c_str());
        unsetenv("OPTICORA_G_DRIVE");
        OpticsTest::TearDown();
    }
    void writeLayout(const std::string &bytes)
    {
        // Binary mode keeps the \r\n endings and CP932 bytes exactly as given.
        FILE *fp = std::fopen((dir_ + "/HolographyData.ini").c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
    }
    std::string dir_;
};

void expectElement(int type, double x, double y, double z, double angle)
{
    SCOPED_TRACE(type);
    EXPECT_EQ(elementTable[type].x, x);
    EXPECT_EQ(elementTable[type].y, y);
    EXPECT_EQ(elementTable[type].z, z);
    EXPECT_EQ(elementTable[type].angle, angle);
}

TEST_F(ReferenceLayoutTest, ReadsTheMethodsSectionAsDecimalNumbers)
{
    writeLayout(layoutText);
    loadReferenceLayout(0);
    expectElement(5, 12.5, -30.25, 7, 45);  // first key wins; leading number of the text
    expectElement(7, 0, 0, 0, 0);           // not in this section
    expectElement(MK_LASER, 0, 0, 0, 0);
    // place leaves z alone, so z is 0 here while the other fields keep their set-up values.
    expectElement(MK_POWER_METER, 1002, 2002, 0, 3002);  // 0..2 have no keys
}

// strtod alone would read 0x10 as 16 and accept inf, but both must give 0. Exponents still count,
// so 1e2 is 100, and +3.e1deg gives 30 with the trailing letters ignored.
TEST_F(ReferenceLayoutTest, NonNumericHexAndInfinityReadAsZero)
{
    writeLayout(layoutText);
    loadReferenceLayout(1);
    expectElement(7, 1.5, 0, 0, 100);
    expectElement(24, -0.5, 0, 0, 30);
    expectElement(5, 0, 0, 0, 0);
}

TEST_F(ReferenceLayoutTest, Cp932FileReadsTheSame)
{
    std::string cp932;
    ASSERT_TRUE(utf8ToCp932(layoutText, cp932));
    // Makes sure the conversion changed the bytes; otherwise this would only repeat the UTF-8
    // case.
    ASSERT_NE(cp932, layoutText);
    writeLayout(cp932);
    loadReferenceLayout(1);
    expectElement(7, 1.5, 0, 0, 100);
    loadReferenceLayout(0);
    expectElement(5, 12.5, -30.25, 7, 45);
}

TEST_F(ReferenceLayoutTest, MissingFileLeavesElements3To24AtTheOrigin)
{
    loadReferenceLayout(2);
    for (int i = MK_LASER; i < ELEMENT_COUNT; i++)
        expectElement(i, 0, 0, 0, 0);
    expectElement(MK_SWITCH, 1000, 2000, 0, 3000);
}

// The third edit leaves both size and modification time as they were, so a loader comparing only
// those two would return the old 12.5.
TEST_F(ReferenceLayoutTest, AnEditShowsOnTheNextCall)
{
    struct Edit {
        const char *name;
        const char *x;           // the new x of element 5, in place of 12.5
        bool timestampPutBack;   // the modification time set back to the read version's
    };
    const Edit edits[] = {
        {"longer", "112.5", false},
        {"same_size", "42.5", false},
        {"same_size_and_timestamp", "43.5", true},
    };
    const std::string path = dir_ + "/HolographyData.ini";
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        writeLayout(layoutText);
        loadReferenceLayout(0);
        // Confirms that the unedited version was loaded first, so each edit has an earlier read to
        // replace.
        ASSERT_EQ(elementTable[5].x, 12.5);
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);

        std::string edited = layoutText;
        // The first 12.5 in the text is element 5's x. Putting 42.5 there keeps the length, while
        // 112.5 adds one byte.
        edited.replace(edited.find("12.5"), 4, edit.x);
        writeLayout(edited);
        if (edit.timestampPutBack) {
            // utimensat takes the access time first and the modification time second.
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        loadReferenceLayout(0);
        EXPECT_EQ(elementTable[5].x, std::strtod(edit.x, nullptr));
        expectElement(7, 0, 0, 0, 0);
        loadReferenceLayout(1);   // the other sections of the edited file
        expectElement(7, 1.5, 0, 0, 100);
    }
    // Deleting the file must show as well: the next load gives zeros, not the last values read.
    std::remove(path.c_str());
    loadReferenceLayout(0);
    expectElement(5, 0, 0, 0, 0);
}

// Neither 3 nor -1 names a section, so the elements keep their set-up values instead of falling to
// 0.
TEST_F(ReferenceLayoutTest, MethodOutsideTheThreeReadsNothing)
{
    writeLayout(layoutText);
    loadReferenceLayout(3);
    loadReferenceLayout(-1);
    expectElement(5, 1005, 2005, 0, 3005);
}

TEST_F(ReferenceLayoutTest, PositionUpdateFollowsTheSelectedModel)
{
    writeLayout(layoutText);
    // Model numbers are one above the loader's methods: 3 picks the Transfer section, which
    // loadReferenceLayout knows as 2.
    opticalModel = 3;
    updateElementPositions();  // power meter hidden: cleared first, then the Transfer section
    expectElement(MK_LASER, 0, 40, 0, 0);
    expectElement(5, 0, 0, 0, 0);
    expectElement(MK_WAVE_PLATE_ANGLE_1, 0, 0, 0, 0);  // cleared position, then read from the file

    opticalModel = 0;  // back to "None": the markers again (none visible, so nothing more)
    elementTable[MK_LASER].y = 40;
    // A visible meter keeps the update from clearing lost elements, so the 40 stays.
    gMarkerObjects[MK_POWER_METER].m_visible = 1;
    updateElementPositions();
    EXPECT_EQ(elementTable[MK_LASER].y, 40.0);
}

}  // namespace
