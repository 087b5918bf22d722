// The results box of each method and what the recording leaves behind.
#include "evaluation/exposure_results.h"

#include <cstdlib>
#include <fstream>

#include "evaluation/core_fixture.h"
#include "optics/hologram_setup.h"
#include "platform/message_box.h"
#include "platform/translate.h"

namespace {

// Checks the results text and the side effects of showing it, for each hologram method. Most tests
// write the evaluated quantities straight into the shared hologramSetup through this alias, pick a
// method with hologramMethod, then call formatExposureResults for the text alone or
// showExposureResults for the whole step. The latter also fills gResultsText and, depending on the
// method, a fringe record and the fringe file named by gFringeFileOut. All of this is global
// state, so CoreTest resets the core modules around each test.
HologramSetup &setup = hologramSetup;

// A polarisation vector of the given polarisation angle.
void setPolarisation(BeamState &beam, double degrees)
{
    // Uses the same convention as beam directions: 0 lies along +y and 90 along -x, so 0 and -90
    // are perpendicular.
    setDirectionAngle(beam.polarisation, degrees);
}

} // namespace

class ExposureResults : public CoreTest {
protected:
    // googletest builds a new fixture object for each test, so no two tests share this ScratchDir
    // object.
    ScratchDir dir;

    // A Fresnel plate at -45 degrees, the object off its axis, the reference
    // beam along x.
    void layFresnelMaster()
    {
        hologramMethod = 1;
        setup.plate.x = 300;
        setup.plate.y = 350;
        setup.plate.angle = -45;
        setup.object.x = 160;
        setup.object.y = 210;
        // Angle 0 gives the vector (0, 1, 0) in the convention of setDirectionAngle.
        setDirectionAngle(setup.referenceBeam.direction, 0);
    }

    // A Transfer bench's last evaluation, the reference beam the longer.
    void layTransferBench()
    {
        // These are results, not geometry: the formatter prints stored values, so no evaluation
        // has to run first. Polarisation is left to the caller because the verdict depends on it.
        hologramMethod = 2;
        setup.objectIncidence = -180;
        setup.referenceIncidence = -180;
        setup.pathDifference = -35.66;
        setup.objectIrradiance = 3.5;
        setup.referenceIrradiance = 33.1;
        setup.beamRatio = 2.996;
    }
};

TEST_F(ExposureResults, DenisyukShowsTheExposureValue)
{
    hologramMethod = 0;
    setup.objectIncidence = 3.04;
    setup.referenceIncidence = -135.26;
    // Denisyuk prints the path difference with its sign, unlike the other two methods, which print
    // its size and name the longer beam.
    setup.pathDifference = -12.35;
    // The exposure value is the sum of both irradiances times the seconds passed in: (4 + 40) * 2
    // = 88.0.
    setup.objectIrradiance = 4;
    setup.referenceIrradiance = 40;
    std::string text;
    ASSERT_TRUE(formatExposureResults(2, text));
    EXPECT_EQ(text,
              "The photography optical system of Denisyuk Hologram\n"
              "angle of incidence of object light=3.0 [deg]\n"
              "angle of incidence of reference light=-135.3 [deg]\n"
              "optical path difference=-12.3 [mm]\n"
              "exposure value=88.0[μJ/cm2]");
}

TEST_F(ExposureResults, FresnelNamesTheLongerBeam)
{
    hologramMethod = 1;
    setup.objectIncidence = 0;
    setup.referenceIncidence = 45;
    const struct {
        double difference;
        const char *line;
    } cases[] = {
        {-7.5, "optical path difference=7.5 [mm] (reference light is longer)"},
        {7.5, "optical path difference=7.5 [mm] (object light is longer)"},
        {0, "optical path difference=0.0 [mm] (object light is longer)"},
    };
    // The sign picks the wording and only the size is printed: -7.5 means the reference is longer,
    // 7.5 the object. Zero falls on the object side. Fresnel text has no exposure value line.
    for (const auto &c : cases) {
        setup.pathDifference = c.difference;
        std::string text;
        ASSERT_TRUE(formatExposureResults(2, text));
        EXPECT_EQ(text, std::string("The photography optical system of Fresnel Hologram\n"
                                    "angle of incidence of object light=0.0 [deg]\n"
                                    "angle of incidence of reference light=45.0 [deg]\n") +
                            c.line);
    }
}

TEST_F(ExposureResults, TransferAddsRatioAndPolarisationVerdict)
{
    // Expected numbers follow from the bench: (3.5 + 33.1) * 3 s = 109.8, the ratio 2.996 rounds
    // to 3.0, and -35.66 becomes 35.7 with the reference named as longer.
    layTransferBench();
    const struct {
        double objectAngle, referenceAngle;
        const char *verdict;
    } cases[] = {
        {0, 0, "angle of polarization[OK]"},
        {90, 90, "angle of polarization[OK](A clear image will be obtained if you use P polarization. )"},
        {-90, 0, "angle of polarization{NG]"},
    };
    // Parallel polarisations pass, and 90 on both beams adds the hint about P polarization; -90
    // against 0 is perpendicular and fails.
    for (const auto &c : cases) {
        setPolarisation(setup.objectBeam, c.objectAngle);
        setPolarisation(setup.referenceBeam, c.referenceAngle);
        std::string text;
        ASSERT_TRUE(formatExposureResults(3, text));
        EXPECT_EQ(text, std::string("The photography optical system of Transfer Hologram\n"
                                    "angle of incidence of object light=-180.0 [deg]\n"
                                    "angle of incidence of reference light=-180.0 [deg]\n"
                                    "optical path difference=35.7 [mm] (reference light is longer)\n"
                                    "exposure value=109.8[μJ/cm2]\n"
                                    "the ratio of reproduction light and reference light=1:3.0\n") +
                            c.verdict);
    }
}

TEST_F(ExposureResults, AnyExposureTimeFitsTheText)
{
    hologramMethod = 0;
    setup.objectIrradiance = 4;
    setup.referenceIrradiance = 40;
    std::string text;
    // An exposure of 44 * 1e300 needs 302 digits before the decimal point, so a short fixed buffer
    // would cut the line and lose the unit checked below.
    ASSERT_TRUE(formatExposureResults(1e300, text));
    const std::string tail = "[μJ/cm2]";
    ASSERT_GT(text.size(), 350u);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    const size_t value = text.find("exposure value=") + 15;
    EXPECT_EQ(text.find('.', value), value + 302);  // 4.4e301 printed in full
}

TEST_F(ExposureResults, MethodOutsideTheTableShowsNothing)
{
    hologramMethod = 5;
    masterFringes = FringeRecord{1, 2, 3, 4};
    gFringeFileOut = nullptr;
    // Starts non-empty to prove that a refused format clears the caller's string instead of
    // leaving old text in it.
    std::string text = "x";
    EXPECT_FALSE(formatExposureResults(2, text));
    EXPECT_EQ(text, "");
    // Having nothing to show still counts as success; the false result appears below for a fringe
    // file that cannot be opened.
    EXPECT_TRUE(showExposureResults(2));
    EXPECT_EQ(gResultsText, "");
    // 3 is the third initialiser above, so the record was not overwritten.
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 3);
}

TEST_F(ExposureResults, FresnelRecordsTheMasterAndWritesTheFile)
{
    const std::string path = dir.file("Fringes.txt");
    // Only a pointer to the characters is handed over, so path has to stay alive and unchanged
    // until showExposureResults has run.
    gFringeFileOut = path.c_str();
    layFresnelMaster();
    EXPECT_TRUE(showExposureResults(2));
    // The record in memory keeps full precision, while the file text holds six significant digits:
    // 8915.112169… is written as 8915.11.
    EXPECT_NEAR(masterFringes.leftDiffractionAngle, 8915.112169793396, 1e-7);
    EXPECT_NEAR(masterFringes.imageAngle, -45, 1e-12);
    EXPECT_EQ(transferFringes.leftDiffractionAngle, 0);
    const std::string six = "leftDiffractionAngle\n8915.11\nrightDiffractionAngle\n-8915.11\nimageAngle\n-45\n";
    std::ifstream in(path);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, six);
    EXPECT_EQ(gFringeFileText, six);
    EXPECT_EQ(gResultsText.rfind("The photography optical system of Fresnel Hologram\n", 0), 0u);
}

TEST_F(ExposureResults, FresnelWithoutAFilePlaceStillRecordsTheMaster)
{
    gFringeFileOut = nullptr;
    layFresnelMaster();
    EXPECT_TRUE(showExposureResults(2));
    EXPECT_NEAR(masterFringes.rightDiffractionAngle, -8915.112169793496, 1e-7);
    // The text is produced even with no file to write it to, so readers of gFringeFileText do not
    // depend on gFringeFileOut.
    EXPECT_EQ(gFringeFileText, formatFringeFile(masterFringes));
}

TEST_F(ExposureResults, FresnelReportsAFileThatCannotBeWritten)
{
    hologramMethod = 1;
    // The subdirectory is never created, so opening fails. The expected message names a temporary
    // file beside the target, which is the one the writer tries to open first.
    const std::string path = dir.file("missing/Fringes.txt");
    gFringeFileOut = path.c_str();
    std::string out = captureStdout([] { EXPECT_FALSE(showExposureResults(2)); });
    EXPECT_EQ(out, "エラー！出力ファイルをオープンできません\n" + dir.file("missing/.Fringes.txt.tmp") +
                       ": No such file or directory\n");
}

TEST_F(ExposureResults, TransferRecordsTheTransferHologramOnly)
{
    hologramMethod = 2;
    const std::string path = dir.file("Fringes.txt");
    gFringeFileOut = path.c_str();
    // Filled with known values so that a transfer exposure overwriting the master would show.
    masterFringes = FringeRecord{-45, 0, 8915.11, -8915.11};
    setup.object.x = 250;
    setup.object.y = 250;
    setup.object.angle = 90;
    setup.image.x = 446.5;
    setup.image.y = 288.5;
    setup.image.angle = -225;
    setDirectionAngle(setup.objectBeam.direction, -90);
    EXPECT_TRUE(showExposureResults(2));
    const double d[3] = {setup.objectBeam.direction[0], setup.objectBeam.direction[1], 0};
    FringeRecord expected{};
    // The same function with the same inputs must give identical doubles, hence exact comparison.
    // The z component of the direction is passed as 0.
    computeFringes(expected, setup.object, 90, setup.image, -225, d);
    EXPECT_EQ(transferFringes.leftDiffractionAngle, expected.leftDiffractionAngle);
    EXPECT_EQ(transferFringes.imageAngle, expected.imageAngle);
    // Guards the comparisons above, which would also hold if both records had stayed zero.
    EXPECT_NE(transferFringes.leftDiffractionAngle, 0);
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 8915.11);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(gFringeFileText, "");
}

TEST_F(ExposureResults, DenisyukLeavesTheFringesAlone)
{
    hologramMethod = 0;
    const std::string path = dir.file("Fringes.txt");
    gFringeFileOut = path.c_str();
    EXPECT_TRUE(showExposureResults(2));
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 0);
    EXPECT_EQ(transferFringes.leftDiffractionAngle, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

namespace {
// Global because keepBoxText is a plain function with no object to store the text in.
std::string gBoxText;
void keepBoxText(const char *text, const char *)
{
    gBoxText = text;
}
} // namespace

// The box speaks the window's language; the console, the log and the live
// view read gResultsText, which stays the English of every run.
TEST_F(ExposureResults, TheBoxInTheWindowsLanguageTheRecordInEnglish)
{
    layTransferBench();
    setPolarisation(setup.objectBeam, -90);
    setPolarisation(setup.referenceBeam, 0);
    std::string english;
    // Taken before any translation starts, as the reference for both passes. It is also the last
    // check that can leave the test early, so the global changes below are always followed by
    // their restoring calls.
    ASSERT_TRUE(formatExposureResults(3, english));

    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string batch = std::getenv("OPTICORA_BATCH") ? std::getenv("OPTICORA_BATCH") : "";
    setenv("OPTICORA_BATCH", "0", 1);
    setMessageBoxHandler(keepBoxText);
    const struct {
        const char *language;
        bool japanese;
    } cases[] = {{"", false}, {"ja", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        startTranslation(c.language, catalogueDir());
        // Without this the second pass could compare the first pass's text if no box came up.
        gBoxText.clear();
        EXPECT_TRUE(showExposureResults(3));
        // Checked in both passes: the Japanese catalogue may change the box but not the recorded
        // text.
        EXPECT_EQ(gResultsText, english);
        if (c.japanese)
            EXPECT_EQ(gBoxText, "トランスファホログラムの撮影光学系\n"
                                "物体光の入射角=-180.0 [deg]\n"
                                "参照光の入射角=-180.0 [deg]\n"
                                "光路差=35.7 [mm]（参照光の方が長い）\n"
                                "露光量=109.8[μJ/cm2]\n"
                                "再生光と参照光の強度比=1:3.0\n"
                                "偏光の角度[NG]");
        else
            EXPECT_EQ(gBoxText, english);
    }
    // resetCore calls neither of these resets, so the language and the handler would otherwise
    // carry over into later tests in the same process.
    stopTranslation();
    setMessageBoxHandler(nullptr);
    setenv("OPTICORA_BATCH", batch.c_str(), 1);
}
