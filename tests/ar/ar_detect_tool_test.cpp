#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>

#include "ar_test_support.h"
#include "markers/marker_table.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool (path from the build) with arguments; captures standard output.
ToolRun runTool(const std::string &args)
{
    const std::string command = std::string(AR_DETECT_PATH) + " " + args + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ArDetectToolTest, RawFrameWithTheToolkitsPatternsAsJson)
{
    const ToolRun r = runTool(arTestData("320x240ABGR.raw") + " --raw 320x240:BGRA --patt " + arTestData("patt.hiro") +
                          " --patt " + arTestData("patt.kanji") + " --camera " + arTestData("camera_para.dat") +
                          " --json");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.front(), '[');
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "]\n");
    EXPECT_NE(r.out.find("{\"id\":0,\"dir\":2,\"cf\":0.77"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"area\":15968"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"pose\":[["), std::string::npos) << r.out;
}

TEST(ArDetectToolTest, ShippedMarkerImagesAreTheirOwnPatternsUpright)
{
    // Default patterns (the marker table's) and camera; each PNG in one run.
    std::string args;
    for (int m = 0; m < MARKER_COUNT; m++) {
        const std::string patt = gMarkerObjects[m].m_pattName;
        const std::string name = patt.substr(patt.find("patt.") + 5);
        char file[96];
        std::snprintf(file, sizeof file, "Data\\Markers\\%02d_%s.png", m, name.c_str());
        args += " " + arRepoFile(file);
    }
    const ToolRun r = runTool(args + " --json");
    ASSERT_EQ(r.status, 0) << r.out;
    size_t line = 0;
    for (int m = 0; m < MARKER_COUNT; m++) {
        const size_t end = r.out.find('\n', line);
        ASSERT_NE(end, std::string::npos) << "image " << m;
        const std::string json = r.out.substr(line, end - line);
        // Upright, vertex 0 is the bottom-right corner (farthest from the
        // first pixel), so the top-left is vertex 2: dir 2.
        EXPECT_EQ(json.rfind("[{\"id\":" + std::to_string(m) + ",\"dir\":2,", 0), 0u) << json;
        EXPECT_EQ(json.find("},{"), std::string::npos) << "one detection: " << json;
        line = end + 1;
    }
}

// A bad command line ends with status 2 before any file is read; a file that
// cannot be used, with status 1.
TEST(ArDetectToolTest, BadInputEndsWithItsStatus)
{
    const std::pair<const char *, int> cases[] = {
        {"", 2},                                // no image
        {"IMG --thresh 300", 2},                // threshold out of range
        {"IMG --width 1e999", 2},               // width not finite
        {"IMG --width=0", 2},                   // width not above 0
        {"IMG --width 10000", 2},               // width not below 10 m
        {"RAW --raw 320x240:YUV", 2},           // unknown raw format
        {"IMG --json --unknown", 2},            // unknown option, last
        {"IMG --patt", 2},                      // option without its value
        {"/nonexistent.png", 1},                // missing image
        {"IMG --patt /nonexistent.patt", 1},    // missing pattern
        {"IMG --camera /nonexistent.dat", 1},   // missing camera file
        {"RAW --raw 320x241:BGRA", 1},          // raw size does not match
        {"IMG --camera PATT", 1},               // a pattern file is no camera file
        {"PATT", 1},                            // a pattern file is no image
    };
    for (const auto &c : cases) {
        std::string args = c.first;
        const std::pair<const char *, std::string> names[] = {{"IMG", arTestData("staticimage_sample.png")},
                                                              {"RAW", arTestData("320x240ABGR.raw")},
                                                              {"PATT", arTestData("patt.hiro")}};
        for (const auto &n : names)
            for (size_t at; (at = args.find(n.first)) != std::string::npos;) args.replace(at, std::strlen(n.first), n.second);
        EXPECT_EQ(runTool(args).status, c.second) << c.first;
    }
}

}  // namespace
