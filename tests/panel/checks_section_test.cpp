// The panel's Checks section says what opticora-eval's report says on the
// same reference layout: the same values to one decimal, the same verdict
// per check and the same readiness.
#include "panel/checks_section.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation/core_fixture.h"
#include "evaluation/fringes.h"
#include "evaluation/setup_evaluation.h"
#include "platform/paths.h"
#include "platform/translate.h"
#include "state/frame_update.h"

namespace {

std::vector<std::string> reportLines(int method)
{
    const std::string command = std::string(OPTICORA_EVAL) + " --method " + std::to_string(method);
    std::string out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        pclose(pipe);
    }
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "label   :-134.7deg" -> "−134.7", as the section writes it.
std::string reportValue(const std::string &line)
{
    std::string value = line.substr(line.find(':') + 1);
    value = value.substr(0, value.find_first_not_of("-0123456789."));
    return value[0] == '-' ? "−" + value.substr(1) : value;
}

}  // namespace

class ChecksSection : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        resetFrameUpdate();
        resetChecksSection();
    }
};

TEST_F(ChecksSection, AgreesWithTheReportOfOpticoraEval)
{
    for (int method = 0; method <= 2; method++) {
        SCOPED_TRACE("method " + std::to_string(method));
        resetCore();
        resetFrameUpdate();
        hologramMethod = method;
        opticalModel = method + 1;
        captureStdout([] {
            perFrameUpdate();   // as opticora-eval: two frames on the layout
            perFrameUpdate();
        });
        EXPECT_TRUE(updateChecksSection());
        EXPECT_FALSE(updateChecksSection()) << "nothing changed, nothing to redraw";

        const std::vector<std::string> lines = reportLines(method);
        ASSERT_EQ(lines.size(), 20u);
        // Lines 1-6 hold the values; the advice pairs follow the second rule.
        const std::string reference = reportValue(lines[1]);
        const std::string object = reportValue(lines[2]);
        const std::string distance = reportValue(lines[5]);
        const std::string difference = reportValue(lines[6]);
        const std::string expected[3][4] = {
            {reference, object, distance, difference},
            {reference, object, distance, difference},
            {"", reference, "", ""},   // Transfer: reference = the illumination angle d
        };
        for (int i = 0; i < 4; i++) {
            const std::string row = checksSectionText(i);
            if (!expected[method][i].empty()) {
                EXPECT_NE(row.find(" " + expected[method][i] + (i < 2 ? "°" : " mm")), std::string::npos)
                    << row << " against " << expected[method][i];
            }
            const bool reportOk = lines[8 + 2 * i + 1] == ":OK";
            EXPECT_EQ(row.substr(row.size() - 2), reportOk ? "OK" : "NG") << row << " / " << lines[8 + 2 * i];
        }
        const bool ready = lines[18] == "Ready to expose!!";
        EXPECT_STREQ(checksSectionText(4), ready ? "Ready to expose" : "Not ready");
    }
}

namespace {

// msgid -> msgstr of a catalogue written one line per text, read here on
// its own so that the section is held against the file, not against gettext.
std::map<std::string, std::string> catalogueTexts(const std::string &path)
{
    std::map<std::string, std::string> texts;
    std::ifstream in(path);
    std::string line, id;
    const auto quoted = [](const std::string &l, size_t from) { return l.substr(from + 1, l.rfind('"') - from - 1); };
    while (std::getline(in, line)) {
        if (line.rfind("msgid \"", 0) == 0)
            id = quoted(line, 6);
        else if (line.rfind("msgstr \"", 0) == 0 && !id.empty())
            texts[id] = quoted(line, 7);
    }
    return texts;
}

}  // namespace

// In Japanese the section shows the catalogue's words for the same verdicts,
// and the rows it hands on (to logs and tests) stay the English ones.
TEST_F(ChecksSection, JapaneseWordsAreTheCatalogues)
{
    const std::map<std::string, std::string> ja = catalogueTexts(sourceDir() + "/po/ja.po");
    ASSERT_GT(ja.size(), 50u);
    for (int method = 0; method <= 2; method++) {
        SCOPED_TRACE("method " + std::to_string(method));
        resetCore();
        resetFrameUpdate();
        hologramMethod = method;
        opticalModel = method + 1;
        captureStdout([] {
            perFrameUpdate();
            perFrameUpdate();
        });
        updateChecksSection();
        std::string english[CHECK_ROW_COUNT + 1];
        char englishCells[CHECK_ROW_COUNT][4][CHECK_ROW_TEXT_SIZE];
        for (int i = 0; i <= CHECK_ROW_COUNT; i++)
            english[i] = checksSectionText(i);
        for (int i = 0; i < CHECK_ROW_COUNT; i++)
            ASSERT_TRUE(checksSectionCells(i, englishCells[i]));

        startTranslation("ja", catalogueDir());
        ASSERT_TRUE(translating());
        CheckRow rows[CHECK_ROW_COUNT];
        ASSERT_TRUE(currentCheckRows(rows));
        for (int i = 0; i < CHECK_ROW_COUNT; i++) {
            char cells[4][CHECK_ROW_TEXT_SIZE];
            ASSERT_TRUE(checksSectionCells(i, cells));
            ASSERT_TRUE(ja.count(rows[i].name)) << rows[i].name;
            EXPECT_EQ(cells[0], ja.at(rows[i].name));
            EXPECT_STREQ(cells[1], englishCells[i][1]) << "numbers are the same in every language";
            EXPECT_EQ(cells[3], ja.at(rows[i].ok ? "OK" : "NG"));
            const std::string bound = englishCells[i][2];
            if (bound.rfind("outside ", 0) == 0)
                EXPECT_EQ(cells[2], ja.at("outside") + bound.substr(7));
            else if (!rows[i].measured)
                EXPECT_EQ(cells[2], ja.at(bound));
            else
                EXPECT_EQ(cells[2], bound);
            EXPECT_EQ(checksSectionText(i), english[i]) << "the rows handed on stay English";
        }
        char title[CHECK_SECTION_TITLE_SIZE];
        checksSectionTitle(title);
        EXPECT_EQ(title, ja.at("Checks") + ": " + ja.at(english[CHECK_ROW_COUNT]));
        stopTranslation();
        checksSectionTitle(title);
        EXPECT_EQ(title, "Checks: " + english[CHECK_ROW_COUNT]);
    }
}

namespace {

struct NextCase {
    int method;
    bool ok[CHECK_ROW_COUNT];   // the evaluation's verdicts
    bool plateReached, objectReached;
    const char *expected;       // "advice N" for the report's advice of check N, else the line itself
};

const NextCase NEXT_CASES[] = {
    {0, {false, false, true, true}, true, true, "advice 0"},
    {0, {true, true, false, false}, true, true, "advice 2"},
    {1, {true, true, true, false}, true, true, "advice 3"},
    {2, {true, false, true, true}, true, true, "advice 1"},
    {2, {true, true, false, false}, true, true, "advice 2"},
    // The evaluation passes what it could not measure; the line names why.
    {0, {true, true, true, true}, false, false, "Next: no beam at the plate"},
    {0, {true, true, true, true}, true, false, "Next: no beam at the object"},
    {1, {true, true, true, true}, true, true, "Next: press \"Shatter On\" to expose"},
};

// The set-up report's advice for check: its two lines read as one.
std::string reportAdvice(int check)
{
    hologramSetup.reportEnabled = true;
    std::vector<std::string> lines;
    std::istringstream in(captureStdout([] { printSetupReport(); }));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() < 10u + 2 * check)
        return "(no report)";
    // The advice pairs follow the values and the second rule.
    return "Next: " + lines[8 + 2 * check] + ": " + lines[8 + 2 * check + 1].substr(1);
}

}  // namespace

// The line at the top of the Checks is the report's own advice for the first
// check that fails, or why that check measured nothing.
TEST_F(ChecksSection, NextIsTheReportsAdviceForTheFirstFailingCheck)
{
    for (const NextCase &c : NEXT_CASES) {
        SCOPED_TRACE("method " + std::to_string(c.method) + " expecting " + c.expected);
        resetCore();
        resetChecksSection();
        hologramMethod = c.method;
        masterFringes.leftDiffractionAngle = 1.0;   // a master recorded: Transfer's check 0 measures
        std::copy(c.ok, c.ok + CHECK_ROW_COUNT, hologramSetup.checkOk);
        hologramSetup.plateReached = c.plateReached;
        hologramSetup.objectReached = c.objectReached;
        EXPECT_TRUE(updateChecksSection());
        const std::string expected = c.expected;
        if (expected.rfind("advice ", 0) == 0)
            EXPECT_EQ(checksSectionNext(), reportAdvice(expected[7] - '0'));
        else
            EXPECT_EQ(checksSectionNext(), expected);
    }
}
