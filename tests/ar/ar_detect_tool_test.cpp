#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>

#include "ar_test_support.h"
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "markers/marker_table.h"
#include "tests/support/scratch_dir.h"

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

// The z of the first pose in the JSON output (the last entry of its third row).
double poseZ(const std::string &json)
{
    const size_t pose = json.find("\"pose\":[[");
    if (pose == std::string::npos) return 0.0;
    const size_t row = json.find('[', json.find('[', json.find('[', pose + 8) + 1) + 1);
    const size_t end = json.find(']', row);
    const std::string third = json.substr(row + 1, end - row - 1);
    return std::stod(third.substr(third.rfind(',') + 1));
}

// The toolkit's real frame scaled up 4 times, as a large photo (1280 x 960).
void bigToolkitFrame(cv::Mat &big)
{
    std::vector<unsigned char> raw(320 * 240 * 4);
    FILE *fp = std::fopen(arTestData("320x240ABGR.raw").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fread(raw.data(), 1, raw.size(), fp), raw.size());
    std::fclose(fp);
    cv::Mat frame;
    cv::cvtColor(cv::Mat(240, 320, CV_8UC4, raw.data()), frame, cv::COLOR_BGRA2BGR);
    cv::resize(frame, big, cv::Size(1280, 960), 0, 0, cv::INTER_CUBIC);
}

TEST(ArDetectToolTest, WidthPerPatternNameInTheTextAndLargePhotos)
{
    // The toolkit's real frame scaled up 4 times: its marker's region (some
    // 255 000 px) is beyond the toolkit's area bound, as in a large photo.
    ScratchDir dir;
    cv::Mat big;
    ASSERT_NO_FATAL_FAILURE(bigToolkitFrame(big));
    ASSERT_TRUE(cv::imwrite(dir.file("big.png"), big));
    const std::string camera = " --camera " + arTestData("camera_para.dat");
    const std::string hiro = arTestData("patt.hiro"), kanji = " --patt " + arTestData("patt.kanji");

    const ToolRun at80 = runTool(dir.file("big.png") + " --patt " + hiro + ":80" + kanji + camera + " --json");
    const ToolRun at40 = runTool(dir.file("big.png") + " --patt " + hiro + ":40" + kanji + camera + " --json");
    ASSERT_EQ(at80.status, 0);
    EXPECT_NE(at80.out.find("{\"id\":0,"), std::string::npos) << at80.out;
    EXPECT_NE(at80.out.find("\"pattern\":\"patt.hiro\",\"read\":\"accepted\""), std::string::npos) << at80.out;
    EXPECT_NE(at40.out.find("\"width\":40.000"), std::string::npos) << at40.out;
    // Half the width, half the distance.
    EXPECT_NEAR(poseZ(at40.out) / poseZ(at80.out), 0.5, 1e-3) << at80.out << at40.out;

    const ToolRun text = runTool(dir.file("big.png") + " --patt " + hiro + kanji + camera);
    EXPECT_NE(text.out.find("id 0 (patt.hiro)  dir 2"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("pose (width 80.0 mm"), std::string::npos) << text.out;
}

// A photo cut to another aspect is read with the camera file cut alike: the
// same corners less the cut, the same pose. A strip no camera mode gives is
// refused.
TEST(ArDetectToolTest, CameraFileIsCroppedToThePhotosAspect)
{
    ScratchDir dir;
    cv::Mat big;
    ASSERT_NO_FATAL_FAILURE(bigToolkitFrame(big));
    ASSERT_TRUE(cv::imwrite(dir.file("big.png"), big));
    ASSERT_TRUE(cv::imwrite(dir.file("square.png"), big(cv::Rect(160, 0, 960, 960))));
    ASSERT_TRUE(cv::imwrite(dir.file("strip.png"), big(cv::Rect(0, 400, 1280, 150))));
    const std::string args = " --patt " + arTestData("patt.hiro") + " --camera " + arTestData("camera_para.dat");

    const ToolRun text = runTool(dir.file("square.png") + args);
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("  camera: camera file of 640x480 scaled by 2 to 1280x960 and cropped to 960x960 (160 "
                            "columns cut at the left and at the right)\n"),
              std::string::npos)
        << text.out;
    const ToolRun whole = runTool(dir.file("big.png") + args + " --json");
    const ToolRun square = runTool(dir.file("square.png") + args + " --json");
    // The Hiro read of each.
    auto hiro = [](const std::string &out) {
        for (const nlohmann::json &read : nlohmann::json::parse(out))
            if (read["id"] == 0) return read;
        return nlohmann::json();
    };
    const nlohmann::json a = hiro(whole.out), b = hiro(square.out);
    ASSERT_FALSE(a.is_null()) << whole.out;
    ASSERT_FALSE(b.is_null()) << square.out;
    for (int k = 0; k < 4; k++) {
        EXPECT_NEAR(b["vertex"][k][0].get<double>(), a["vertex"][k][0].get<double>() - 160.0, 0.05) << k;
        EXPECT_NEAR(b["vertex"][k][1].get<double>(), a["vertex"][k][1].get<double>(), 0.05) << k;
    }
    for (int r = 0; r < 3; r++) EXPECT_NEAR(b["pose"][r][3].get<double>(), a["pose"][r][3].get<double>(), 0.5) << r;

    EXPECT_EQ(runTool(dir.file("strip.png") + args).status, 1);
    EXPECT_EQ(runTool(dir.file("strip.png") + args + " 2>&1 >/dev/null; true").out,
              "ar-detect: " + dir.file("strip.png") +
                  ": camera file of 640x480 refused for an image of 1280x150: cropped to that aspect it would keep 16 % "
                  "of its height (at least 25 %); use a camera file made for this aspect\n");
}

TEST(ArDetectToolTest, RefusedReadSaysWhy)
{
    ScratchDir dir;
    ASSERT_TRUE(writeNearTwin(arTestData("patt.hiro").c_str(), dir.file("twin.patt").c_str()));
    const std::string args = arTestData("320x240ABGR.raw") + " --raw 320x240:BGRA --patt " + arTestData("patt.hiro") + " --patt " +
                             dir.file("twin.patt") + " --camera " + arTestData("camera_para.dat");
    const ToolRun json = runTool(args + " --json");
    ASSERT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("{\"id\":-1,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"pattern\":null,\"read\":\"ambiguous\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"pose\":null"), std::string::npos) << json.out;
    const ToolRun text = runTool(args);
    EXPECT_NE(text.out.find("refused: ambiguous (best "), std::string::npos) << text.out;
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
        {"IMG --patt PATT:0", 2},               // pattern width not above 0
        {"IMG --patt PATT:1e999", 2},           // pattern width not finite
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
