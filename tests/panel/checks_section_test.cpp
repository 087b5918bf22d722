// The panel's Checks section says what opticora-eval's report says on the
// same reference layout: the same values to one decimal, the same verdict
// per check and the same readiness.
#include "panel/checks_section.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_update.h"
#include "evaluation/core_fixture.h"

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
