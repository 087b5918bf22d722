// The bench on the table written as a method's reference layout section:
// every byte outside the section as it was, the values read back by the
// layout reader, and the headless evaluator agreeing with the trainer.

#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "state/frame_update.h"
#include "video/scene_list.h"
#include "vcam/scene.h"
#include "vcam/virtual_camera.h"
#include "markers/tracking.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "platform/encoding.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tracking/tracking_fixture.h"
#include "vtable/layout_capture.h"
#include "vtable/table_edit.h"

namespace {

std::string shippedLayout()
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot stand in a function that
    // returns a value. If the read fails, the test is marked as failed and the caller still gets
    // whatever text holds.
    std::string text;
    EXPECT_TRUE(readWholeFile(mapPath("Data\\HolographyData.ini"), text));
    return text;
}

// The bench of a test: the laser, mirror 1 moved off its layout place, a
// lens the Denisyuk section does not have, no object.
LayoutPlaces benchPlaces()
{
    // Zeroed first, so the laser, which gets no values below, lies at 0, 0, 0, 0, and an element
    // not marked here counts as not placed.
    LayoutPlaces p = {};
    p.placed[MK_LASER] = true;
    p.placed[MK_MIRROR_1] = true;
    p.placed[MK_MIRROR_2] = true;
    p.placed[MK_COLLIMATE_LENS_2] = true;
    // 120.26 is the one value with two decimals, so it alone shows the rounding to tenths.
    const double m1[4] = {2.3, 149.6, 0, -44.5}, m2[4] = {200, 150, 0, -45}, cl2[4] = {120.26, 80, 1.5, 2};
    for (int k = 0; k < 4; k++) {
        p.value[MK_MIRROR_1][k] = m1[k];
        p.value[MK_MIRROR_2][k] = m2[k];
        p.value[MK_COLLIMATE_LENS_2][k] = cl2[k];
    }
    return p;
}

// Bytes before and after method's section (its header line included in the first).
void sectionBounds(const std::string &text, const char *section, size_t *begin, size_t *end)
{
    // With "[A]\nk=v\n[B]\n" and section A, begin is 4, just past the header line, and end is 8,
    // the bracket of [B]. The last section ends at the size of the text.
    const std::string header = std::string("[") + section + "]";
    *begin = text.find(header);
    ASSERT_NE(*begin, std::string::npos) << header;
    *begin = text.find('\n', *begin) + 1;
    *end = text.find("\n[", *begin);
    *end = *end == std::string::npos ? text.size() : *end + 1;
}

// As the layout reader reads it (UTF-8 key names, matched in the file's encoding).
std::string value(const std::string &text, int method, int n, int k)
{
    char key[64], got[128];
    layoutKeyName(n, k, key, sizeof key);
    // The default "none" stands for a missing key, which lets the tests tell an absent key from
    // one that holds 0.
    readProfileStringFromText(text, layoutSectionName(method), key, "none", got, sizeof got);
    return got;
}

// One form of the shipped layout file: the flags say which conversions the test makes in memory,
// and method picks the section to rewrite.
struct FileCase {
    const char *name;
    bool cp932, crlf;
    int method;
};
const FileCase FILE_CASES[] = {
    {"utf8_denisyuk", false, false, 0},
    {"utf8_fresnel_middle_section", false, false, 1},
    {"utf8_transfer_last_section", false, false, 2},
    {"cp932", true, false, 0},
    {"cp932_crlf", true, true, 1},
};

class LayoutSection : public ::testing::TestWithParam<FileCase> {};

// Rewrites one section in a converted copy of the shipped file, compares the bytes on both sides
// of that section, then reads each key back through value().
TEST_P(LayoutSection, OnlyTheSectionChangesAndReadsBackAsTheBench)
{
    const FileCase &c = GetParam();
    std::string file = shippedLayout();
    if (c.crlf) {
        std::string crlf;
        for (char ch : file)
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        file = crlf;
    }
    if (c.cp932) {
        std::string converted;
        ASSERT_TRUE(utf8ToCp932(file, converted));
        file = converted;
        // Plain ASCII is valid in both encodings, so this makes sure the copy holds bytes that are
        // not UTF-8; otherwise the case would not exercise CP932 at all.
        ASSERT_FALSE(isValidUtf8(file));
    }
    const LayoutPlaces places = benchPlaces();
    std::string out, why;
    ASSERT_TRUE(layoutWithSection(file, c.method, places, out, why)) << why;

    const char *section = layoutSectionName(c.method);
    size_t begin, end, outBegin, outEnd;
    sectionBounds(file, section, &begin, &end);
    sectionBounds(out, section, &outBegin, &outEnd);
    // The bounds are found separately in each text, since the rewritten section may differ in
    // length. Equal prefixes also mean that the section starts at the same offset.
    EXPECT_EQ(out.substr(0, outBegin), file.substr(0, begin)) << "every byte before the section";
    EXPECT_EQ(out.substr(outEnd), file.substr(end)) << "every byte after it";
    EXPECT_EQ(isValidUtf8(out), !c.cp932) << "in the file's own encoding";
    if (c.crlf) {
        // Mirror 1's x is 2.3, so its line must end in "=2.3\r\n"; finding "=2.3\n" would mean a
        // bare line feed in a CRLF file.
        EXPECT_EQ(out.substr(outBegin, outEnd - outBegin).find("=2.3\n"), std::string::npos) << "its line ends";
    }

    for (int n = MK_LASER; n < ELEMENT_COUNT; n++)
        for (int k = 0; k < 4; k++) {
            SCOPED_TRACE("element " + std::to_string(n) + " value " + std::to_string(k));
            const std::string got = value(out, c.method, n, k);
            if (!places.placed[n]) {
                EXPECT_EQ(got, "none") << "an element not on the bench has no keys";
                continue;
            }
            char want[32];
            // Texts are compared, not numbers: 120.26 is scaled to 1202.6, rounded to 1203 and
            // printed as "120.3", while 200 prints as "200" because %g drops trailing zeros.
            std::snprintf(want, sizeof want, "%g", std::round(places.value[n][k] * 10) / 10);
            EXPECT_EQ(got, want);
        }
}

INSTANTIATE_TEST_SUITE_P(Files, LayoutSection, ::testing::ValuesIn(FILE_CASES),
                         [](const ::testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

TEST(LayoutSectionText, CommentsInTheSectionStayAndAMissingSectionIsAdded)
{
    const std::string file = "; top\n[DenyusyukuHologram]\n; keep me\n3番目のマーカーのx座標 = 9\n"
                             "; and me\n8番目のマーカーのx座標=5\n\n[Other]\nk=v";
    LayoutPlaces places = benchPlaces();
    places.value[MK_LASER][0] = 0.0;
    std::string out, why;
    ASSERT_TRUE(layoutWithSection(file, 0, places, out, why)) << why;
    // rfind with position 0 is a starts-with check. The laser's key keeps its spelling, with the
    // space before the equals sign, and only what follows that sign is replaced.
    EXPECT_EQ(out.rfind("; top\n[DenyusyukuHologram]\n; keep me\n3番目のマーカーのx座標 =0\n; and me\n", 0), 0u) << out;
    EXPECT_EQ(out.find("8番目"), std::string::npos) << "the object is not on the bench";
    // Keys added for the other placed elements go in ahead of the blank line, so the gap before
    // [Other] stays.
    EXPECT_NE(out.find("\n\n[Other]\nk=v"), std::string::npos) << out;

    // The text has no final line end, so one must be added after k=v, or the new header would join
    // that line.
    ASSERT_TRUE(layoutWithSection("[Other]\nk=v", 2, places, out, why)) << why;
    EXPECT_EQ(out.rfind("[Other]\nk=v\n[TransferHologram]\n3番目のマーカーのx座標=0\n", 0), 0u) << out;
    EXPECT_FALSE(layoutWithSection(file, 3, places, out, why));
    EXPECT_FALSE(layoutWithSection(std::string("[x]\n\xFF\xFF\n"), 0, places, out, why)) << "neither UTF-8 nor CP932";
}

// The trainer's own frame on a bench the trainee changed, then the section
// written from it and evaluated without a window.
class ReferenceCapture : public TrackingTest {
protected:
    // The base SetUp runs first, since scratch is used below. The variable then points at the
    // scratch directory, so a save changes the copy made here and not the shipped file.
    void SetUp() override
    {
        TrackingTest::SetUp();
        resetTableEdit();
        resetLayoutCapture();
        const char *drive = std::getenv("OPTICORA_G_DRIVE");
        hadDrive = drive != nullptr;
        // Copied, because a later setenv may invalidate the pointer from getenv. hadDrive keeps an
        // unset variable apart from an empty one, so that TearDown can restore either.
        savedDrive = drive ? drive : "";
        setenv("OPTICORA_G_DRIVE", scratch.path().c_str(), 1);
        original = shippedLayout();
        FILE *out = std::fopen(scratch.file("HolographyData.ini").c_str(), "wb");
        std::fwrite(original.data(), 1, original.size(), out);
        std::fclose(out);
    }
    void TearDown() override
    {
        if (hadDrive)
            setenv("OPTICORA_G_DRIVE", savedDrive.c_str(), 1);
        else
            unsetenv("OPTICORA_G_DRIVE");
        resetTableEdit();
        resetLayoutCapture();
        TrackingTest::TearDown();
    }
    bool hadDrive = false;
    std::string savedDrive, original;
};

TEST_F(ReferenceCapture, TheEvaluatorReportsOnTheWrittenSectionWhatTheTrainerReported)
{
    ASSERT_TRUE(startTracking(syntheticSource("Data\\Scenes\\denisyuk.scene"), gCameraParam.m_cparamName));
    // Must match the method given to saveReferenceLayout and to the evaluator below, or the two
    // sides would judge different setups.
    hologramMethod = 0;
    // Mirror 2 turned 4 degrees: the reference beam meets the plate elsewhere.
    const int mirror2 = sceneFindMarker(vcamScene(), "mirror2");
    ASSERT_TRUE(vtableTurn(mirror2, 4.0));
    for (int i = 0; i < 8; i++) {
        trackFrame();
        captureStdout([] { perFrameUpdate(); });
        layoutCaptureFrame(i / 30.0);
    }
    // Copied before the save, so the comparison further down uses the verdict on the last tracked
    // frame.
    bool trainer[4];
    for (int c = 0; c < 4; c++)
        trainer[c] = hologramSetup.checkOk[c];
    const bool ready = hologramSetup.readyToExpose;

    std::string why;
    ASSERT_TRUE(saveReferenceLayout(0, why)) << why;
    EXPECT_EQ(why, scratch.file("HolographyData.ini"));
    std::string kept, written;
    ASSERT_TRUE(readWholeFile(scratch.file("HolographyData.ini.bak"), kept));
    EXPECT_EQ(kept, original);
    ASSERT_TRUE(readWholeFile(scratch.file("HolographyData.ini"), written));
    size_t begin, end, outBegin, outEnd;
    sectionBounds(original, "DenyusyukuHologram", &begin, &end);
    sectionBounds(written, "DenyusyukuHologram", &outBegin, &outEnd);
    EXPECT_EQ(written.substr(0, outBegin), original.substr(0, begin));
    EXPECT_EQ(written.substr(outEnd), original.substr(end));
    // The mirror stands at -45 degrees in this scene, and 4 degrees more gives -41.
    EXPECT_EQ(value(written, 0, MK_MIRROR_2, 3), "-41");

    int status = 0;
    const std::string json = runCommand("OPTICORA_G_DRIVE='" + scratch.path() + "' " + OPTICORA_EVAL +
                                            " --method 0 --json 2>/dev/null",
                                        status);
    // Checked before parsing, as parse throws on text that is not JSON.
    ASSERT_EQ(status, 0);
    const nlohmann::json evaluated = nlohmann::json::parse(json);
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(evaluated["setup"]["checkOk"][c].get<bool>(), trainer[c]) << "check " << c;
    EXPECT_EQ(evaluated["setup"]["readyToExpose"].get<bool>(), ready);
}

// A refused save must leave no trace: the layout file keeps its bytes, no .bak appears, and the
// reason names the laser.
TEST_F(ReferenceCapture, WithoutTheLaserNothingIsWritten)
{
    ASSERT_TRUE(startTracking(syntheticSource("Data\\Scenes\\denisyuk.scene"), gCameraParam.m_cparamName));
    const int laser = sceneFindMarker(vcamScene(), "laser");
    ASSERT_EQ(vcamPlaceMarker(laser, 0, 0, 0, 0), 0);
    std::string why;
    EXPECT_FALSE(saveReferenceLayout(0, why));
    EXPECT_NE(why.find("laser"), std::string::npos) << why;
    std::string after;
    ASSERT_TRUE(readWholeFile(scratch.file("HolographyData.ini"), after));
    EXPECT_EQ(after, original);
    EXPECT_FALSE(readWholeFile(scratch.file("HolographyData.ini.bak"), after));
}

TEST_F(ReferenceCapture, FromAWebcamThePlacesAreTheLastSecondsTrackedMean)
{
    ASSERT_TRUE(startTracking(stillImageSource("tests/render/data/denisyuk_laser_on.png"), gCameraParam.m_cparamName));
    // With a still image there is no virtual table to ask, so the places have to come from the
    // frames handed to layoutCaptureFrame.
    ASSERT_FALSE(vtableActive());
    // Facings either side of the +-180 seam, and a frame older than a second.
    const double seconds[4] = {0.0, 1.2, 1.5, 2.0};
    const double facing[4] = {90.0, 179.0, -179.0, 179.0};
    gMarkerObjects[MK_LASER].m_visible = 1;
    for (int i = 0; i < 4; i++) {
        elementTable[MK_MIRROR_1].x = i == 0 ? 500.0 : 10.0 + i;
        elementTable[MK_MIRROR_1].y = 100.0;
        elementTable[MK_MIRROR_1].angle = facing[i];
        layoutCaptureFrame(seconds[i]);
    }
    LayoutPlaces places;
    std::string why;
    ASSERT_TRUE(captureBench(places, why)) << why;
    ASSERT_TRUE(places.placed[MK_MIRROR_1]);
    // The last frame is at 2.0 s, so the window starts at 1.0 s and x averages 11, 12 and 13.
    // Counting the first frame with its 500 would give 134.
    EXPECT_NEAR(places.value[MK_MIRROR_1][0], 12.0, 1e-9) << "the frame before the last second is left out";
    // Across the seam the facings count as 179, 181 and 179, with a mean of 179.67; a plain mean
    // of the signed numbers would give 59.67.
    EXPECT_NEAR(std::fabs(places.value[MK_MIRROR_1][3]), 179.67, 0.01);
    EXPECT_FALSE(places.placed[MK_OBJECT]);
}

}  // namespace
