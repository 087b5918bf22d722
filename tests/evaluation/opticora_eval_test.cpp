// opticora-eval end to end: the shipped reference layouts are ready to
// expose for all three methods, Denisyuk and Fresnel give exactly their
// recorded texts, its JSON parses, and its errors are clear.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/file_text.h"
#include "support/program_run.h"
#include "platform/encoding.h"
#include "platform/paths.h"

namespace {

using EvalRun = ProgramRun;

// The paths handed over come from the scratch directory and the source tree
// only, so plain quoting is enough.
EvalRun runEval(const std::string &args, const ScratchDir &dir)
{
    // args goes on as one text, so callers put the quotes around their paths themselves.
    return runProgram(std::string(OPTICORA_EVAL) + " " + args, dir);
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". For whole lines ending in a newline this makes no difference.
int count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The closing newline is part of the text, so a line of equals signs is counted once and the
// shorter rule after the verdict not at all.
const char RULE78[] = "==============================================================================\n";

} // namespace

// The Transfer method needs the fringes of an earlier master, so the fixture can produce them by
// running the program itself, either as a file or as an argument.
class OpticoraEval : public ::testing::Test {
protected:
    ScratchDir dir;

    // The fringe file a Fresnel exposure of the shipped Fresnel layout writes.
    std::string masterFringeFile()
    {
        const std::string path = dir.file("Fringes.txt");
        const EvalRun fresnel = runEval("--method 1 --exposure 2 --fringes-out '" + path + "'", dir);
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // string, so a failed run is recorded here and the path is still handed back.
        EXPECT_EQ(fresnel.status, 0) << fresnel.err;
        return path;
    }

    // The master fringes as the trainer holds them while it draws the master's
    // image: a Fresnel exposure's record with the reproduction angle the drawing
    // sets (142), as --master-fringes.
    std::string imageDrawnFringes()
    {
        const EvalRun fresnel = runEval("--method 1 --exposure 2 --json", dir);
        EXPECT_EQ(fresnel.status, 0) << fresnel.err;
        const nlohmann::json master = nlohmann::json::parse(fresnel.out)["masterFringes"];
        std::ostringstream arg;
        // 17 significant digits bring any double back unchanged, so the next run gets the
        // exposure's spacings exactly and not the six digits of the fringe file.
        arg.precision(17);
        // The option takes left, right, image angle, reproduction angle, which is not the order of
        // FringeRecord's own fields.
        arg << "--master-fringes " << master["leftDiffractionAngle"].get<double>() << ','
            << master["rightDiffractionAngle"].get<double>() << ',' << master["imageAngle"].get<double>() << ",142";
        return arg.str();
    }
};

TEST_F(OpticoraEval, ShippedDenisyukAndFresnelAreReadyToExpose)
{
    // Method 2 is left out because it is not ready without a master's reproduction angle.
    for (const char *method : {"0", "1"}) {
        const EvalRun run = runEval(std::string("--method ") + method, dir);
        EXPECT_EQ(run.status, 0) << run.err;
        // rfind with position 0 can match only at the start, so this reads as "starts with" and no
        // other text may come before the report.
        EXPECT_EQ(run.out.rfind(RULE78, 0), 0u) << "only the report is on standard output";
        EXPECT_EQ(count(run.out, RULE78), 2) << "one report: the last frame's";
        EXPECT_EQ(count(run.out, ":OK\n"), 4) << run.out;
        EXPECT_NE(run.out.find("\nReady to expose!!\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// The recorded texts are those of the layouts as first shipped: a change of
// the layout file or of the evaluation that moves them shows here.
TEST_F(OpticoraEval, ShippedDenisyukAndFresnelGiveTheirRecordedTexts)
{
    const std::string data = sourceDir() + "/tests/evaluation/data/";
    const EvalRun denisyuk = runEval("--method 0 --exposure 2", dir);
    // Compared byte for byte, so a changed blank or digit in the report or in the results fails as
    // well.
    EXPECT_EQ(denisyuk.out, readAll(data + "denisyuk-exposure.txt"));
    const EvalRun fresnel = runEval("--method 1 --exposure 2 --fringes-out '" + dir.file("Fringes.txt") + "'", dir);
    EXPECT_EQ(fresnel.out, readAll(data + "fresnel-exposure.txt"));
    EXPECT_EQ(readAll(dir.file("Fringes.txt")), readAll(data + "fresnel-fringes.txt"));
}

// The Transfer check compares the reproduction beam with the master's
// reproduction angle: the trainer's drawing of the master's image sets it, so
// the bench is ready while the laser shows that image, whether the spacings
// came from an exposure in the same run or from the fringe file.
TEST_F(OpticoraEval, ShippedTransferIsReadyOnceTheMastersImageIsDrawn)
{
    const std::string fringes = masterFringeFile();
    EXPECT_EQ(count(readAll(fringes), "\n"), 6);
    const std::string drawn = imageDrawnFringes();
    struct Case {
        const char *name;
        std::string args;
        bool ready;
    };
    // The second case cuts the argument at its second comma and adds its own end:
    // "--master-fringes 8,-8,-45,142" would become "--master-fringes 8,-8,0,142". It shows that
    // readiness does not hang on the image angle.
    const Case cases[] = {
        {"image drawn after an exposure", drawn, true},
        {"image drawn after key l (no image angle read)",
         drawn.substr(0, drawn.find(',', drawn.find(',') + 1)) + ",0,142", true},
        {"fringe file read, no image drawn yet", "--fringes '" + fringes + "'", false},
        {"no master fringes", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EvalRun run = runEval("--method 2 " + c.args, dir);
        // A bench that is not ready is a valid answer, not an error, so the status is 0 in all
        // four cases.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(count(run.out, RULE78), 2);
        EXPECT_NE(run.out.find("The optical setup for Transfer Hologram\n"), std::string::npos);
        // The two verdicts differ in the case of "Ready", and the newline in front ties the good
        // one to the start of a line, so neither can match in place of the other.
        EXPECT_NE(run.out.find(c.ready ? "\nReady to expose!!\n" : "Not ready to expose.\n"), std::string::npos)
            << run.out;
        if (!c.ready) {
            EXPECT_NE(run.out.find("incident angle of reproduction beam\n:Please set within 45±15 degrees.\n"),
                      std::string::npos);
            EXPECT_EQ(count(run.out, ":OK\n"), 3) << "only the reproduction angle is missing";
        }
    }
}

TEST_F(OpticoraEval, TransferExposureGivesTheVerdictAndTheTransferFringes)
{
    const EvalRun run = runEval("--method 2 --exposure 2 --json " + imageDrawnFringes(), dir);
    // ASSERT rather than EXPECT: after a failed run the output need not be JSON, and parsing it
    // would throw.
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json state = nlohmann::json::parse(run.out);
    const std::string results = state["results"].get<std::string>();
    EXPECT_EQ(results.rfind("The photography optical system of Transfer Hologram\n", 0), 0u);
    EXPECT_NE(results.find("the ratio of reproduction light and reference light=1:3.0\n"), std::string::npos);
    // Takes the text after the last newline. In the JSON the results end without one, so this is
    // the verdict's last line and not an empty string.
    EXPECT_EQ(results.substr(results.rfind('\n') + 1), "angle of polarization[OK]");
    EXPECT_NE(state["transferFringes"]["leftDiffractionAngle"], 0);
    // A Transfer exposure fills its own record but produces no text for the fringe file.
    EXPECT_TRUE(state["fringeFile"].is_null());
}

TEST_F(OpticoraEval, ExposureResultsFollowTheReport)
{
    const std::string path = dir.file("out/../Fringes.txt");
    // The directory must exist before the run, because the system resolves "out/.." by walking
    // through it. The file then lands in the scratch directory itself, where it is read back under
    // its plain name.
    std::filesystem::create_directory(dir.file("out"));
    const EvalRun run = runEval("--method 1 --exposure 2 --fringes-out '" + path + "'", dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string results = "The photography optical system of Fresnel Hologram\n"
                                "angle of incidence of object light=0.0 [deg]\n"
                                "angle of incidence of reference light=45.0 [deg]\n";
    const size_t at = run.out.find(results);
    ASSERT_NE(at, std::string::npos) << run.out;
    // Also fails when the verdict is missing, since npos is larger than any position.
    EXPECT_LT(run.out.find("Ready to expose!!\n=============================================\n"), at);
    // On standard output the results end with a newline after their last bracket. The check above
    // found the results, so the output has at least two characters.
    EXPECT_EQ(run.out.substr(run.out.size() - 2), ")\n");
    EXPECT_EQ(readAll(dir.file("Fringes.txt")).rfind("leftDiffractionAngle\n", 0), 0u);
}

TEST_F(OpticoraEval, NoFringeFileWithoutFringesOut)
{
    const EvalRun run = runEval("--method 1 --exposure 2 --json", dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json state = nlohmann::json::parse(run.out);
    // The exposure still makes the text and the JSON carries it; only the file on disk depends on
    // the option.
    EXPECT_TRUE(state["fringeFile"].is_string());
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fringes.txt")));
}

TEST_F(OpticoraEval, AFringeFileThatCannotBeWrittenFailsTheRun)
{
    // The directory "none" is never created, so the writer cannot open its temporary file there.
    const EvalRun run = runEval("--method 1 --exposure 2 --fringes-out '" + dir.file("none/Fringes.txt") + "'", dir);
    EXPECT_EQ(run.status, 1);
    // writeFringeFile prints this message on standard output, but the program must deliver it on
    // the error stream, where it cannot mix with a report or JSON. Status 1 keeps it apart from
    // status 2 for bad arguments.
    EXPECT_NE(run.err.find("エラー！出力ファイルをオープンできません"), std::string::npos) << run.err;
}

TEST_F(OpticoraEval, JsonOfTheFinalState)
{
    // Needs a program run of its own, so it is fetched once before the loop; only method 2 uses
    // it.
    const std::string master = imageDrawnFringes();
    for (int method = 0; method < 3; method++) {
        const std::string fringesOut = dir.file("written.txt");
        std::string args = "--json --method " + std::to_string(method) + " --exposure 2";
        if (method == 1)
            args += " --fringes-out '" + fringesOut + "'";
        if (method == 2)
            args += " " + master;
        const EvalRun run = runEval(args, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        nlohmann::json state;
        ASSERT_NO_THROW(state = nlohmann::json::parse(run.out)) << run.out;

        ASSERT_EQ(state["elements"].size(), 25u);
        for (const char *key : {"x", "y", "z", "halfSizeX", "halfSizeY", "halfSizeZ", "angle"})
            EXPECT_TRUE(state["elements"][7][key].is_number()) << key;
        // Together with the seven names checked above, a size of 7 means that there are no other
        // keys.
        EXPECT_EQ(state["elements"][7].size(), 7u);  // the reserved values are left out
        ASSERT_EQ(state["beams"].size(), 2u);
        for (const auto &beam : state["beams"]) {
            // The list is cut to the vertices in use, so its length must agree with the count
            // given beside it.
            EXPECT_EQ(beam["vertices"].size(), beam["vertexCount"].get<size_t>());
            EXPECT_EQ(beam["vertices"][0]["element"], 3);
            EXPECT_EQ(beam["state"]["polarisation"].size(), 3u);
        }
        const auto &setup = state["setup"];
        // The exposure frame evaluated the set-up once more: still ready.
        EXPECT_EQ(setup["readyToExpose"], true) << "method " << method;
        // The comparison covers length and order as well: exactly four checks, all true.
        EXPECT_EQ(setup["checkOk"], nlohmann::json::array({true, true, true, true}));
        EXPECT_EQ(setup["reportEnabled"], true);
        EXPECT_TRUE(setup["plateReached"].get<bool>());
        EXPECT_EQ(state["wavePlateAngle"].size(), 2u);
        for (const char *record : {"masterFringes", "transferFringes"})
            EXPECT_EQ(state[record].size(), 4u);
        ASSERT_TRUE(state["results"].is_string());
        EXPECT_EQ(state["results"].get<std::string>().rfind("The photography optical system of ", 0), 0u);
        if (method == 1) {
            // Byte for byte the same text, so a reader of the JSON can save it and have a valid
            // fringe file.
            EXPECT_EQ(state["fringeFile"], readAll(fringesOut));
        } else {
            EXPECT_TRUE(state["fringeFile"].is_null());
        }
        if (method == 2) {
            EXPECT_NE(state["transferFringes"]["leftDiffractionAngle"], 0);
        }
    }
}

TEST_F(OpticoraEval, JsonNumbersRoundTripAndNonFiniteAreStrings)
{
    const EvalRun plain = runEval("--json --method 0 --frames 1", dir);
    const nlohmann::json state = nlohmann::json::parse(plain.out);
    // No exposure was asked for, so results is null and not an empty string.
    EXPECT_TRUE(state["results"].is_null());
    // 41.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(state["setup"]["referenceCaliber"].get<double>(), 41.5);
    // The intensity is no short decimal, yet its text reads back to the very
    // double (the C library's reading of it, not only the JSON parser's).
    const double intensity = state["setup"]["referenceBeam"]["intensity"].get<double>();
    // The search for "intensity" starts at this beam, so that another object's intensity is not
    // taken. If the beam is missing, npos carries over into the next search and the assertion
    // below stops the test.
    const size_t beam = plain.out.find("\"referenceBeam\"");
    const size_t at = plain.out.find("\"intensity\":", beam);
    ASSERT_NE(at, std::string::npos);
    const char *text = plain.out.c_str() + at + std::strlen("\"intensity\":");
    char *end = nullptr;
    EXPECT_EQ(std::strtod(text, &end), intensity);
    EXPECT_GT(end - text, 10) << "a long decimal, printed in full";

    // No layout: no beam arrives, so the Fresnel ratio is 0 / 0.
    const EvalRun empty = runEval("--json --method 1 --layout '" + dir.file("none.ini") + "'", dir);
    const nlohmann::json bare = nlohmann::json::parse(empty.out);
    // JSON has no number for NaN, so the value is written as text; a consumer must expect a string
    // in this place.
    EXPECT_EQ(bare["setup"]["beamRatio"], "nan");
}

TEST_F(OpticoraEval, MissingLayoutWarnsAndReportsZeros)
{
    const EvalRun run = runEval("--layout '" + dir.file("none.ini") + "'", dir);
    // A missing layout is only worth a warning: the run goes on with zeros and ends with status 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning"), std::string::npos);
    EXPECT_NE(run.err.find("none.ini"), std::string::npos);
    EXPECT_NE(run.out.find("optical path length of reference beam                                :0.0mm\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("Not ready to expose.\n"), std::string::npos);
}

// A file that is there but holds no number of the method's section (empty,
// cut short, not a layout) is named; the shipped one is read without a word.
TEST_F(OpticoraEval, AnEmptyCutOrGarbageLayoutIsNamed)
{
    std::string shipped;
    ASSERT_TRUE(readWholeFile(findPath("Data/HolographyData.ini"), shipped));
    // The cut file ends after "[FresnelH", so the section header never closes and its numbers are
    // gone. words.ini has the section and one key, but "left" is no number and does not count as
    // one of the 88.
    const struct {
        const char *name;
        std::string content;
        const char *said;
    } cases[] = {
        {"empty.ini", "", " holds none of the 88 numbers of section [FresnelHologram]; every element reads as 0\n"},
        {"garbage.ini", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe garbage", 24), " holds none of the 88"},
        {"cut.ini", shipped.substr(0, shipped.find("[FresnelHologram]") + 9), " holds none of the 88"},
        {"words.ini", "[FresnelHologram]\n3番目のマーカーのx座標=left\n", " holds none of the 88"},
    };
    for (const auto &c : cases) {
        // The stream is a temporary that is closed at the end of this statement, so the content is
        // on disk before the program starts.
        std::ofstream(dir.file(c.name), std::ios::binary) << c.content;
        const EvalRun run = runEval(std::string("--method 1 --layout '") + dir.file(c.name) + "'", dir);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_NE(run.err.find("opticora-eval: warning: layout file " + dir.file(c.name)), std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    }
    // The counter-check: the complete shipped file must not set off the same warning.
    const EvalRun good = runEval("--method 1", dir);
    EXPECT_EQ(good.err.find("warning"), std::string::npos) << good.err;
}

TEST_F(OpticoraEval, BadArgumentsAreNamedWithStatusTwo)
{
    // The values sit at or past the edges: methods end at 2, models run from 1 to 3, and 1e999 is
    // too large for a double. Others lack their value, as in "--layout" or "--frames --json", or
    // give three or five fringe numbers where four are needed. The forms with a blank and with "="
    // are both tried.
    const char *cases[] = {
        "--method 3",     "--method x",       "--model 0",
        "--model 4",      "--color 3",        "--na1 2.5",
        "--cl2 abc",      "--frames 0",       "--exposure 0",
        "--exposure -2",  "--exposure nan",   "--master-fringes 1,2,3",
        "--master-fringes 1,2,3,4,5", "--bogus 1", "--layout",
        "stray",          "--json --method",  "--na1=0",
        "--cl3 10000",    "--exposure=1e999", "--master-fringes 1,2,inf,4",
        "--frames --json",
    };
    for (const char *args : cases) {
        const EvalRun run = runEval(args, dir);
        EXPECT_EQ(run.status, 2) << args;
        // Arguments are judged before any work, so not even a partial report or JSON may appear.
        EXPECT_EQ(run.out, "") << args;
        EXPECT_EQ(run.err.rfind("opticora-eval: ", 0), 0u) << args << ": " << run.err;
        EXPECT_NE(run.err.find("Try 'opticora-eval --help'"), std::string::npos) << args;
    }
}

TEST_F(OpticoraEval, ModelAndMethodAreIndependent)
{
    // The Fresnel layout judged by the Denisyuk rules.
    const EvalRun run = runEval("--method 0 --model 2", dir);
    // Methods count from 0 but models from 1: method 0 is Denisyuk, while model 2 is the layout
    // that method 1 takes by default.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("The optical setup for Denisyuk Hologram\n"), std::string::npos);
    EXPECT_NE(run.out.find("incident angle of reference beam                                     :45.0deg\n"),
              std::string::npos);
}

TEST_F(OpticoraEval, ACp932CopyOfTheLayoutsReadsTheSame)
{
    const std::string utf8 = readAll(sourceDir() + "/Data/HolographyData.ini");
    // An empty text would convert to an equally empty copy and make the comparison below
    // worthless, so the test stops here.
    ASSERT_FALSE(utf8.empty());
    std::string cp932;
    ASSERT_TRUE(utf8ToCp932(utf8, cp932));
    ASSERT_FALSE(isValidUtf8(cp932));  // really another encoding of the keys
    const std::string copy = dir.file("HolographyData-cp932.ini");
    std::ofstream(copy, std::ios::binary) << cp932;

    const std::string master = imageDrawnFringes();
    for (int method = 0; method < 3; method++) {
        // The master fringes go to all three methods. Methods 0 and 1 do not need them to be
        // ready, and both runs get the same ones, so only the layout's encoding differs.
        const std::string common = "--json --method " + std::to_string(method) + " " + master;
        const EvalRun shipped = runEval(common, dir);
        const EvalRun converted = runEval(common + " --layout '" + copy + "'", dir);
        EXPECT_EQ(converted.status, 0);
        // Comparing the whole output covers every element and beam value, not only the verdict.
        EXPECT_EQ(converted.out, shipped.out) << "method " << method;
        EXPECT_EQ(nlohmann::json::parse(converted.out)["setup"]["readyToExpose"], true);
    }
}
