// The report of a fixture log (two methods, one exposure each, two broken
// lines): pages, tracks, exposures and summary; the PDF has a page per
// method, the HTML an SVG with the four check tracks per method.
#include "report/report_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_cairo.h"
#include "report/report_html.h"
#include "report/report_pages.h"
#include "support/program_run.h"
#include "support/scratch_dir.h"
#include "support/text_count.h"

namespace {

// The temporary stream closes at the end of its statement, so the file is complete when the path
// is returned. Binary mode keeps each newline as one byte, and a file of the same name is
// overwritten.
std::string writeFile(const ScratchDir &scratch, const std::string &name, const std::string &text)
{
    const std::string path = scratch.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class Report : public ::testing::Test {
protected:
    // Each test reads the fixture log afresh. A failed ASSERT here keeps the test body from
    // running, so the tests may index into the report once they have checked its sizes.
    void SetUp() override { ASSERT_TRUE(readTrainingReport(REPORT_FIXTURE, report, warnings)); }
    TrainingReport report;
    std::ostringstream warnings;
    ScratchDir scratch;
};

}  // namespace

TEST_F(Report, FixtureGivesOnePagePerMethodWithItsTracksAndExposures)
{
    ASSERT_EQ(report.pages.size(), 2u);
    const MethodPage &denisyuk = report.pages[0];
    const MethodPage &fresnel = report.pages[1];
    EXPECT_EQ(denisyuk.method, 0);
    EXPECT_EQ(fresnel.method, 1);
    EXPECT_EQ(report.version, "1.0.0");

    // Denisyuk was chosen from the start to the method change, Fresnel after it.
    ASSERT_EQ(denisyuk.selected.size(), 1u);
    EXPECT_DOUBLE_EQ(denisyuk.selected[0].from, 0.1);
    EXPECT_DOUBLE_EQ(denisyuk.selected[0].to, 30.0);
    ASSERT_EQ(fresnel.selected.size(), 1u);
    EXPECT_DOUBLE_EQ(fresnel.selected[0].to, 65.0);

    // Verdicts to look up at single times, mostly in pairs around a change: check 1 of the first
    // page is false at 3.9 and true at 4.0, which pins the change to that tenth of a second.
    struct Sample {
        const MethodPage *page;
        int track;  // 4: readiness
        double t;
        bool ok;
    } samples[] = {
        {&denisyuk, 0, 5.0, false}, {&denisyuk, 0, 10.0, true}, {&denisyuk, 1, 3.9, false},
        {&denisyuk, 1, 4.0, true},  {&denisyuk, 4, 9.0, false}, {&denisyuk, 4, 9.5, true},
        // Fresnel starts from the verdicts as they stood, then its own.
        {&fresnel, 1, 30.0, true},  {&fresnel, 0, 31.0, false}, {&fresnel, 4, 40.0, false},
        {&fresnel, 4, 45.0, true},
    };
    for (const Sample &s : samples) {
        // One EXPECT serves all samples, so the trace has to say which page, track and time
        // failed.
        SCOPED_TRACE(std::to_string(s.page->method) + " track " + std::to_string(s.track) + " at " +
                     std::to_string(s.t));
        // Track 4 is not an index into checks, which is read here for 0..3; it selects the page's
        // separate ready track.
        EXPECT_EQ(verdictAt(s.track == 4 ? s.page->ready : s.page->checks[s.track], s.t), s.ok);
    }

    EXPECT_DOUBLE_EQ(denisyuk.firstReady, 9.4);
    // Time to first readiness counts from the choice of the method, not from the start of the log:
    // 14.04 lies before Fresnel was chosen at about 30 s. Denisyuk's 9.4 likewise fits a start at
    // 0.1 and readiness by 9.5. The tolerance absorbs rounding in the subtraction.
    EXPECT_NEAR(fresnel.firstReady, 14.04, 1e-9);
    ASSERT_EQ(denisyuk.exposures.size(), 1u);
    EXPECT_DOUBLE_EQ(denisyuk.exposures[0].t, 20.1);
    EXPECT_DOUBLE_EQ(denisyuk.exposures[0].seconds, 2);
    EXPECT_DOUBLE_EQ(denisyuk.exposures[0].exposure, 88.0);
    EXPECT_NE(denisyuk.exposures[0].text.find("exposure value=88.0"), std::string::npos);
    ASSERT_EQ(fresnel.exposures.size(), 1u);
    EXPECT_DOUBLE_EQ(fresnel.exposures[0].exposure, 140.5);

    // Each page's plan is its method's last logged set-up.
    ASSERT_TRUE(denisyuk.setup.is_object());
    ASSERT_TRUE(fresnel.setup.is_object());
    // Two different plans show that the pages do not both get the last set-up of the whole log.
    EXPECT_NE(denisyuk.setup, fresnel.setup);
    EXPECT_EQ(denisyuk.checkNames[2], "object distance");
    EXPECT_EQ(fresnel.checkNames[1], "object incidence") << "named by the method event";

    // Rows are label and value pairs looked up by position, so a row added before the fifth shifts
    // these indexes.
    const auto rows = summaryRows(denisyuk);
    EXPECT_EQ(rows[2].second, "9.4 s");
    EXPECT_EQ(rows[3].second, "1");
    // The time shown is 20.0 although the exposure's own t is 20.1, so the two must not be taken
    // for each other.
    EXPECT_EQ(rows[4].second, "at 20.0 s: 2 s, 88.0 µJ/cm²");
}

TEST_F(Report, MalformedLinesAreNamedAndSkipped)
{
    EXPECT_EQ(report.skippedLines, 2);
    const std::string text = warnings.str();
    EXPECT_NE(text.find(std::string(REPORT_FIXTURE) + ":13: not JSON; line skipped\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(REPORT_FIXTURE) + ":18: not a JSON object; line skipped\n"), std::string::npos)
        << text;
    // One newline per warning: two in all means that no other line of the fixture drew a
    // complaint.
    EXPECT_EQ(countOf(text, "\n"), 2);

    // Each line breaks one demand: valid JSON, an object, an event name that is a string, a time
    // that is a number. A value of the wrong type is reported in the same words as a missing one.
    struct Case {
        const char *line;
        const char *problem;
    } cases[] = {
        {"{\"event\":\"check\",\"t\":", "not JSON"},
        {"\"start\"", "not a JSON object"},
        {"{\"t\":1}", "no \"event\" name"},
        {"{\"event\":7,\"t\":1}", "no \"event\" name"},
        {"{\"event\":\"check\"}", "no \"t\" time"},
        {"{\"event\":\"check\",\"t\":\"soon\"}", "no \"t\" time"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string path = writeFile(scratch, "bad.jsonl",
                                           "{\"event\":\"start\",\"t\":0,\"method\":2}\n\n" + std::string(c.line) +
                                               "\n{\"event\":\"exit\",\"t\":5}\n");
        TrainingReport r;
        std::ostringstream w;
        ASSERT_TRUE(readTrainingReport(path, r, w));
        EXPECT_EQ(w.str(), path + ":3: " + c.problem + "; line skipped\n");
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_EQ(r.pages[0].method, 2);
        // The end time comes from the exit event after the bad line, which proves that reading
        // went on past it.
        EXPECT_DOUBLE_EQ(r.pages[0].runTo, 5);
    }
}

TEST_F(Report, PdfHasOnePagePerMethod)
{
    const std::string pdf = scratch.file("report.pdf");
    std::ostringstream errors;
    ASSERT_TRUE(writeReportPdf(report, pdf, errors)) << errors.str();
    // Needs the pdfinfo program on the machine, as the text check below needs pdftotext. The
    // quotes keep a path with spaces in one piece for the shell.
    const ProgramRun info = runProgram("pdfinfo '" + pdf + "'", scratch);
    ASSERT_EQ(info.status, 0) << info.err;
    // The newline belongs to the match; without it 20 pages would pass as well.
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    // The pages carry the texts of the run.
    const std::string text = runProgram("pdftotext '" + pdf + "' -", scratch).out;
    // These words can be extracted only if the PDF holds them as text and not as drawn outlines.
    EXPECT_NE(text.find("Denisyuk"), std::string::npos);
    EXPECT_NE(text.find("Fresnel"), std::string::npos);
    EXPECT_NE(text.find("exposure value=88.0"), std::string::npos);
}

TEST_F(Report, HtmlSvgHasTheFourCheckTracksOfEachMethod)
{
    const std::string html = reportHtml(report);
    EXPECT_EQ(countOf(html, "<section class=\"method\""), 2);
    EXPECT_EQ(countOf(html, "<svg "), 6);  // timeline and plan per method, the bench at each exposure
    EXPECT_EQ(countOf(html, "<g class=\"check-track\""), 8);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(countOf(html, "<g class=\"check-track\" data-check=\"" + std::to_string(i) + "\""), 2);
    EXPECT_EQ(countOf(html, "<g class=\"check-track\" data-check=\"0\" data-name=\"reference incidence\""), 2);
    EXPECT_EQ(countOf(html, "<g class=\"ready-track\""), 2);
    EXPECT_EQ(countOf(html, "<g class=\"exposure\" data-t=\"20.000\" data-exposure=\"88.0\""), 1);
    EXPECT_EQ(countOf(html, "<g class=\"exposure\" data-t=\"55.000\" data-exposure=\"140.5\""), 1);
    // Both beams of each plan as traced, the elements at their places.
    EXPECT_EQ(countOf(html, "<g class=\"beam\" data-beam=\"0\""), 4);
    EXPECT_EQ(countOf(html, "<g class=\"beam\" data-beam=\"1\""), 4);
    EXPECT_GE(countOf(html, "<g class=\"element\" data-type=\"7\" data-name=\"hologram plate 1\""), 2);
    EXPECT_GE(countOf(html, "<g class=\"element\" data-type=\"8\" data-name=\"object\""), 2);
    // Self-contained: nothing fetched.
    EXPECT_EQ(countOf(html, "src="), 0);
    EXPECT_EQ(countOf(html, "href="), 0);
}

// A verdict on the timeline is a shape as well as a colour: within a track
// every passing span is a full-height bar, every failing one a lower bar at
// its foot, so a grey print tells them apart.
TEST_F(Report, TracksTellPassFromFailByHeight)
{
    const std::string html = reportHtml(report);
    const std::regex trackRe("<g class=\"(?:check|ready)-track\"[^>]*>([\\s\\S]*?)</g>");
    const std::regex rectRe("<rect x=\"[^\"]+\" y=\"([^\"]+)\" width=\"[^\"]+\" height=\"([^\"]+)\" fill=\"(#[0-9a-f]+)\"");
    int passing = 0, failing = 0;
    for (auto t = std::sregex_iterator(html.begin(), html.end(), trackRe); t != std::sregex_iterator(); ++t) {
        const std::string body = (*t)[1];
        double rowTop = -1, rowBottom = -1, rowHeight = 0;
        for (auto r = std::sregex_iterator(body.begin(), body.end(), rectRe); r != std::sregex_iterator(); ++r) {
            const double y = std::stod((*r)[1]), h = std::stod((*r)[2]);
            const std::string fill = (*r)[3];
            if (rowTop < 0) {   // the track's ground comes first
                rowTop = y, rowHeight = h, rowBottom = y + h;
                continue;
            }
            EXPECT_NEAR(y + h, rowBottom, 0.02) << "every bar stands on the row's foot";
            if (fill == "#4db04f") {
                passing++;
                EXPECT_NEAR(h, rowHeight, 0.02);
            } else if (fill == "#e64d3d") {
                failing++;
                EXPECT_LT(h, rowHeight * 0.6);
            }
        }
    }
    EXPECT_GT(passing, 0);
    EXPECT_GT(failing, 0);
}

// A file that is no training log stops the reading after a few bad lines
// and fails; a log damaged in many lines names ten of them and counts the
// rest.
TEST_F(Report, ABinaryFileIsNoLogAndManyBadLinesAreCounted)
{
    std::string binary;
    for (int i = 0; i < 80000; i++)
        binary += static_cast<char>((i * 7919) % 251) + std::string(i % 13 == 0 ? "\n" : "");
    const struct {
        const char *name;
        std::string content;
        bool read;
        const char *last;   // the end of the warnings
        int lines;          // of warnings
    } cases[] = {
        {"binary.jsonl", binary, false, ": not a training log: its first 20 lines hold no event; stopped\n", 11},
        {"short.jsonl", "garbage\nmore\n", false, ": not a training log: no line holds an event\n", 3},
        {"damaged.jsonl", "{\"event\":\"start\",\"t\":0,\"method\":1}\n" + [] {
             std::string bad;
             for (int i = 0; i < 30; i++)
                 bad += "{\"event\":\n";
             return bad;
         }() + "{\"event\":\"exit\",\"t\":5}\n", true, ": 20 more malformed lines skipped\n", 11},
    };
    for (const auto &c : cases) {
        const std::string path = writeFile(scratch, c.name, c.content);
        TrainingReport r;
        std::ostringstream w;
        EXPECT_EQ(readTrainingReport(path, r, w), c.read) << c.name;
        const std::string text = w.str();
        EXPECT_EQ(countOf(text, "\n"), c.lines) << c.name << ": " << text;
        const std::string end = path + c.last;
        EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
            << c.name << ": " << text;
    }
    const ProgramRun run = runProgram(std::string(REPORT_TOOL) + " '" + scratch.file("binary.jsonl") + "' -o '" +
                                          scratch.file("binary.pdf") + "'",
                                      scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(countOf(run.err, "\n"), 11) << run.err;
}

TEST_F(Report, MarkupInTheLogIsEscaped)
{
    // Three logged strings that end up in the page: the version, a check's name and the exposure
    // text. The name starts with a quote and a closing bracket, which unescaped would end the
    // attribute it is written in.
    const std::string path = writeFile(scratch, "markup.jsonl",
                                       "{\"event\":\"start\",\"t\":0,\"method\":0,\"version\":\"<b>\"}\n"
                                       "{\"event\":\"check\",\"t\":1,\"check\":0,\"ok\":true,\"name\":\"a\\\"><script>\"}\n"
                                       "{\"event\":\"results\",\"t\":2,\"seconds\":1,\"exposure\":3,\"text\":\"x<y & z\"}\n");
    TrainingReport r;
    std::ostringstream w;
    ASSERT_TRUE(readTrainingReport(path, r, w));
    const std::string html = reportHtml(r);
    // Zero also means that the report has no script of its own; adding one would break this check.
    EXPECT_EQ(countOf(html, "<script"), 0);
    EXPECT_EQ(countOf(html, "<b>"), 0);
    // Found once, so the text is neither lost nor escaped twice, which would turn each ampersand
    // into a longer form and spoil the match.
    EXPECT_EQ(countOf(html, "x&lt;y &amp; z"), 1);
}

TEST(ReportTool, WritesEitherFormAndFailsClearly)
{
    ScratchDir scratch;
    const std::string tool = REPORT_TOOL;
    const std::string fixture = REPORT_FIXTURE;
    // Exit status 0 is success, 1 a log that cannot be read or an output that cannot be written, 2
    // wrong arguments. Each successful case writes a file of its own, so none can pass on the
    // output of an earlier one.
    struct Case {
        std::string arguments;
        int status;
        const char *file;  // expected output, under the scratch dir
    } cases[] = {
        {"'" + fixture + "' -o '" + scratch.file("a.pdf") + "'", 0, "a.pdf"},
        {"'" + fixture + "' --html -o '" + scratch.file("a.html") + "'", 0, "a.html"},
        {"'" + fixture + "' --output='" + scratch.file("b.pdf") + "'", 0, "b.pdf"},
        {"'" + scratch.file("missing.jsonl") + "' -o '" + scratch.file("c.pdf") + "'", 1, nullptr},
        {"'" + fixture + "' -o '" + scratch.file("no/such/dir.pdf") + "'", 1, nullptr},
        {"'" + fixture + "' --frobnicate", 2, nullptr},
        {"", 2, nullptr},
        {"--version", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun r = runProgram(tool + " " + c.arguments, scratch);
        const std::string &out = r.out;
        EXPECT_EQ(r.status, c.status) << out << r.err;
        if (c.file) {
            std::ifstream made(scratch.file(c.file), std::ios::binary);
            // Starts as five zero bytes, so a missing or empty file fails the comparison with
            // either signature.
            std::string head(5, '\0');
            made.read(&head[0], 5);
            EXPECT_EQ(head, std::string(c.file).find(".pdf") != std::string::npos ? "%PDF-" : "<!DOC");
            // Malformed lines are reported in the closing message but do not fail the run: the
            // status is still 0.
            EXPECT_NE(out.find("2 pages, 2 malformed lines skipped"), std::string::npos) << out;
        }
    }
}

// A results event with the exposure's outcome: the report shows the
// verdict, the factor lines and the replay picture (in the PDF drawn from
// the PNG, in the HTML as the PNG itself); an event without them, as older
// logs have, shows the results text alone.
TEST_F(Report, ExposureOutcomeWithItsReplayPicture)
{
    // A 2 x 1 PNG, the colour of a red replay.
    const std::string png = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGM44WAARAAJvwJxtpa0nQAAAABJRU5ErkJggg==";
    const std::string path = writeFile(
        scratch, "outcome.jsonl",
        "{\"event\":\"start\",\"t\":0,\"method\":0}\n"
        "{\"event\":\"results\",\"t\":5,\"method\":0,\"seconds\":1.2,\"exposure\":22.7,\"text\":\"exposure value=22.7\","
        "\"stopped\":true,\"outcome\":{\"verdictLine\":\"22.7 µJ/cm² — 72 % below 80 µJ/cm²: under-exposed\","
        "\"lines\":[\"beam ratio 14.7: visibility 0.49\",\"efficiency about 0.4 % (reflection hologram)\"]},"
        "\"replay\":{\"png\":\"" + png + "\"}}\n"
        "{\"event\":\"results\",\"t\":9,\"method\":0,\"seconds\":4,\"exposure\":75,\"text\":\"exposure value=75.0\"}\n");
    TrainingReport r;
    std::ostringstream w;
    ASSERT_TRUE(readTrainingReport(path, r, w)) << w.str();
    ASSERT_EQ(r.pages.size(), 1u);
    ASSERT_EQ(r.pages[0].exposures.size(), 2u);
    const ReportExposure &stopped = r.pages[0].exposures[0];
    EXPECT_TRUE(stopped.stopped);
    ASSERT_EQ(stopped.outcome.size(), 3u);
    EXPECT_EQ(stopped.outcome[0], "22.7 µJ/cm² — 72 % below 80 µJ/cm²: under-exposed");
    EXPECT_EQ(stopped.replayPng.rfind("\x89PNG\r\n", 0), 0u);
    EXPECT_TRUE(r.pages[0].exposures[1].outcome.empty());

    const std::string html = reportHtml(r);
    EXPECT_EQ(countOf(html, "<img class=\"replay\""), 1);
    EXPECT_EQ(countOf(html, "src=\"data:image/png;base64," + png + "\""), 1);
    EXPECT_EQ(countOf(html, "<li>beam ratio 14.7: visibility 0.49</li>"), 1);
    EXPECT_EQ(countOf(html, "Results of exposure 1 (stopped)"), 1);

    const std::string pdf = scratch.file("outcome.pdf");
    std::ostringstream errors;
    ASSERT_TRUE(writeReportPdf(r, pdf, errors)) << errors.str();
    // The method's page, then one page of exposures with an outcome.
    EXPECT_NE(runProgram("pdfinfo '" + pdf + "'", scratch).out.find("Pages:           2\n"), std::string::npos);
    const std::string text = runProgram("pdftotext '" + pdf + "' -", scratch).out;
    EXPECT_NE(text.find("under-exposed"), std::string::npos) << text;
    EXPECT_NE(text.find("(stopped)"), std::string::npos);
    EXPECT_NE(runProgram("pdfimages -list '" + pdf + "'", scratch).out.find("image       2     1"), std::string::npos);
}

// The report draws the bench that was filmed: a page names what the camera
// filmed while its method was chosen (a bench switched on the way too, not
// only the start's), and each exposure keeps the bench as it ended.
TEST(ReportBenches, EachPageNamesItsBenchesAndEachExposureItsSetUp)
{
    const std::vector<std::string> lines = {
        R"({"time":"x","t":0.1,"event":"start","video":{"source":"synthetic","name":"denisyuk.scene"},"method":0})",
        R"({"time":"x","t":5,"event":"results","method":0,"seconds":2,"exposure":80,"text":"D",)"
        R"("outcome":{"verdict":"well exposed","verdictLine":"80.0 µJ/cm² — 0 % above 80 µJ/cm²: well exposed"},)"
        R"("setup":{"elements":[{"type":7,"name":"hologram plate 1","x":200,"y":350,"angle":135}],"beams":[]}})",
        R"({"time":"x","t":8,"event":"bench","video":{"source":"synthetic","name":"fresnel.scene"}})",
        R"({"time":"x","t":9,"event":"method","method":1,"name":"Fresnel"})",
        R"({"time":"x","t":12,"event":"bench","video":{"source":"synthetic","name":"transfer.scene"}})",
        R"({"time":"x","t":13,"event":"exit","method":1,"setup":{"elements":[],"beams":[]}})",
    };
    TrainingReport report;
    std::ostringstream warnings;
    readTrainingLines(lines, "log", report, warnings);
    ASSERT_EQ(report.pages.size(), 2u) << warnings.str();
    EXPECT_EQ(report.pages[0].benches, (std::vector<std::string>{"synthetic denisyuk.scene", "synthetic fresnel.scene"}))
        << "the Fresnel bench was switched to while Denisyuk was still chosen";
    EXPECT_EQ(report.pages[1].benches, (std::vector<std::string>{"synthetic fresnel.scene", "synthetic transfer.scene"}));
    EXPECT_EQ(benchLine(report.pages[1]), "Benches filmed: synthetic fresnel.scene, then synthetic transfer.scene");
    ASSERT_EQ(report.pages[0].exposures.size(), 1u);
    const ReportExposure &e = report.pages[0].exposures[0];
    EXPECT_EQ(e.verdict, "well exposed");
    ASSERT_TRUE(e.setup.is_object());
    EXPECT_EQ(e.setup["elements"][0]["name"], "hologram plate 1");
    const std::string html = reportHtml(report);
    EXPECT_EQ(countOf(html, "Bench at exposure 1: well exposed"), 1);
    EXPECT_EQ(countOf(html, "Set-up as Denisyuk was left"), 1);
    EXPECT_EQ(countOf(html, "Bench filmed: synthetic denisyuk.scene") +
                  countOf(html, "Benches filmed: synthetic denisyuk.scene"), 1);
}

// A long log: a check that changes 40,000 times draws as many runs as its
// row has room for (the HTML of a 200 MB log was 78 MB and took 33 s), and a
// failure too short to see still shows as failing.
TEST(ReportTracks, ManyChangesDrawAsManyRunsAsTheRowHoldsAndFailuresShow)
{
    std::vector<std::string> lines = {R"({"time":"x","t":0,"event":"start","method":0})"};
    for (int i = 1; i <= 40000; i++)
        lines.push_back("{\"time\":\"x\",\"t\":" + std::to_string(i * 0.01) +
                        ",\"event\":\"check\",\"method\":0,\"check\":0,\"ok\":" + (i % 2 ? "true" : "false") + "}");
    // One failure of 10 ms in a long passing stretch.
    lines.push_back(R"({"time":"x","t":400.1,"event":"check","method":0,"check":1,"ok":true})");
    lines.push_back(R"({"time":"x","t":600,"event":"check","method":0,"check":1,"ok":false})");
    lines.push_back(R"({"time":"x","t":600.01,"event":"check","method":0,"check":1,"ok":true})");
    lines.push_back(R"({"time":"x","t":1000,"event":"exit","method":0})");
    TrainingReport report;
    std::ostringstream warnings;
    readTrainingLines(lines, "long", report, warnings);
    ASSERT_EQ(report.pages.size(), 1u);
    const std::string html = reportHtml(report);
    const std::string track0 = html.substr(html.find("data-check=\"0\""), 400000);
    const int rects = countOf(track0.substr(0, track0.find("</g>")), "<rect");
    EXPECT_GT(rects, 100);
    EXPECT_LT(rects, 2000) << "a row of some 750 points holds no more runs of half a point";
    const std::string track1 = html.substr(html.find("data-check=\"1\""));
    EXPECT_GE(countOf(track1.substr(0, track1.find("</g>")), "<rect"), 4) << "the 10 ms failure shows";
}
