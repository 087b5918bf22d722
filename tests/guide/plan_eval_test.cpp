// opticora-eval --plan-out on every shipped section: the SVG, read back as a
// reader of the file would, holds the elements and beam vertices of the
// trace that --json reports, and the check marks of its verdicts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/file_text.h"
#include "support/scratch_dir.h"

namespace {

// Standard output of opticora-eval with these arguments (paths from the
// scratch folder only, so plain quoting is enough); -1 status on failure.
int runEval(const std::string &args, std::string &out)
{
    FILE *pipe = popen((std::string(OPTICORA_EVAL) + " " + args).c_str(), "r");
    if (!pipe)
        return -1;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    const int raw = pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::pair<double, double>> parsePoints(const std::string &text)
{
    std::vector<std::pair<double, double>> points;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const size_t comma = pair.find(',');
        points.emplace_back(std::strtod(pair.c_str(), nullptr), std::strtod(pair.c_str() + comma + 1, nullptr));
    }
    return points;
}

}  // namespace

TEST(PlanOut, SvgOfEachShippedSectionHoldsTheTraceAndTheVerdicts)
{
    for (int method = 0; method < 3; method++) {
        SCOPED_TRACE(method);
        ScratchDir dir;
        const std::string svgPath = dir.file("plan.svg");
        std::string out;
        ASSERT_EQ(runEval("--method " + std::to_string(method) + " --json --plan-out '" + svgPath + "'", out), 0);
        const nlohmann::json state = nlohmann::json::parse(out);
        const std::string svg = readAll(svgPath);
        ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
        ASSERT_NE(svg.find("</svg>"), std::string::npos);

        // Elements: every placed bench element of the trace, at its place.
        const std::regex elementRe(
            "class=\"element\" data-element=\"(\\d+)\" data-x=\"([^\"]+)\" data-y=\"([^\"]+)\" data-angle=\"([^\"]+)\"");
        std::map<int, std::vector<double>> drawn;
        for (auto m = std::sregex_iterator(svg.begin(), svg.end(), elementRe); m != std::sregex_iterator(); ++m)
            drawn[std::stoi((*m)[1])] = {std::stod((*m)[2]), std::stod((*m)[3]), std::stod((*m)[4])};
        const auto &elements = state["elements"];
        int placed = 0;
        for (size_t i = 0; i < elements.size(); i++) {
            const double x = elements[i]["x"], y = elements[i]["y"];
            if (x == 0.0 && y == 0.0)
                continue;
            placed++;
            ASSERT_TRUE(drawn.count(static_cast<int>(i))) << "element " << i;
            EXPECT_EQ(drawn[i][0], x);
            EXPECT_EQ(drawn[i][1], y);
            EXPECT_EQ(drawn[i][2], elements[i]["angle"].get<double>());
        }
        EXPECT_EQ(static_cast<int>(drawn.size()), placed + 1);   // and the laser
        EXPECT_TRUE(drawn.count(3));

        // Beams: the polyline's points are the trace's vertices, in order.
        const std::regex beamRe("class=\"beam\" data-beam=\"(\\d)\">\\n(?:<polygon[^\\n]*\\n)*<polyline class=\"path\" points=\"([^\"]+)\"");
        int beams = 0;
        for (auto m = std::sregex_iterator(svg.begin(), svg.end(), beamRe); m != std::sregex_iterator(); ++m) {
            beams++;
            const auto &vertices = state["beams"][std::stoi((*m)[1])]["vertices"];
            const auto points = parsePoints((*m)[2]);
            ASSERT_GE(points.size(), 2u);
            ASSERT_LE(points.size(), vertices.size());
            for (size_t k = 0; k < points.size(); k++) {
                EXPECT_EQ(points[k].first, vertices[k]["position"][0].get<double>()) << "vertex " << k;
                EXPECT_EQ(points[k].second, vertices[k]["position"][1].get<double>()) << "vertex " << k;
            }
        }
        // Without a splitter (Denisyuk) beam 1 runs on beam 0's path and is drawn once.
        EXPECT_EQ(beams, method == 0 ? 1 : 2);

        // Checks: the marks are the evaluator's verdicts.
        const std::regex checkRe("class=\"check\" data-check=\"(\\d)\" data-ok=\"(\\d)\"><text[^>]*>([^<]*)</text>");
        int checks = 0;
        for (auto m = std::sregex_iterator(svg.begin(), svg.end(), checkRe); m != std::sregex_iterator(); ++m) {
            checks++;
            const bool ok = state["setup"]["checkOk"][std::stoi((*m)[1])];
            EXPECT_EQ((*m)[2] == "1", ok);
            EXPECT_NE(std::string((*m)[3]).find(ok ? "\xE2\x9C\x93 OK " : "\xE2\x9C\x97 NG "), std::string::npos);
        }
        EXPECT_EQ(checks, 4);
    }
}

TEST(PlanOut, AnUnwritablePathFailsClearly)
{
    ScratchDir dir;
    std::string out;
    const int status = runEval("--plan-out '" + dir.file("missing/plan.svg") + "' 2>'" + dir.file("err") + "'", out);
    EXPECT_EQ(status, 1);
    EXPECT_NE(readAll(dir.file("err")).find("--plan-out: cannot write"), std::string::npos);
}
