/*
 * Feeds image headers that claim a size but carry no pixels to the header reader, to two
 * command-line tools and to the video file source, and checks how each answers. The table of byte
 * strings drives the reader directly. The fixture writes four oversized headers to a scratch
 * directory for the tools, which run as child processes, and for the file source, which runs
 * inside the test. A last case reads a real small image, so that a reader refusing everything
 * would fail too.
 */
#include "video/image_header.h"
#include "video/video_config.h"
#include "video/video_sources.h"

#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// Most significant byte first, as PNG stores its numbers: 30000 is 0x7530 and gives 00 00 75 30.
std::string be32(unsigned long v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Least significant byte first, as BMP stores its numbers. Each cast keeps the low eight bits, so
// -50 converted to unsigned long gives CE FF FF FF whatever the width of long.
std::string le32(unsigned long v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A PNG's signature and header chunk claiming w x h; no pixels follow.
std::string pngHeader(unsigned long w, unsigned long h)
{
    // The length 13 covers two four-byte sizes and five more bytes. The checksum is simply zero,
    // so the table expects the size to be read without a checksum test. The explicit string
    // lengths keep zero bytes that a plain literal would end at.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x00\x00\x00\x00", 5) +
           be32(0);
}

std::string bmpHeader(long w, long h)
{
    // 2 + 16 + 8 + 28 bytes make 54, the pixel offset written in the header, so the file ends
    // exactly where its pixels would begin. A negative height marks rows stored from the top down,
    // and its size is the absolute value.
    return "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32((unsigned long)w) + le32((unsigned long)h) +
           std::string(28, '\0');
}

// The headers that aborted the tools, and one of each format read.
struct HeaderCase {
    const char *what;
    std::string bytes;
    bool known;
    long long width, height;
};

const HeaderCase HEADERS[] = {
    {"PGM 40000x40000", "P5 40000 40000 255\n", true, 40000, 40000},
    {"PPM 2^30x2", "P6 1073741824 2\n255\n", true, 1073741824, 2},
    {"PPM with a comment", "P6\n# made here\n640 480\n255\n", true, 640, 480},
    {"PAM", "P7\nWIDTH 320\nHEIGHT 200\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n", true, 320, 200},
    {"PNG 30000x30000", pngHeader(30000, 30000), true, 30000, 30000},
    {"BMP top-down", bmpHeader(100, -50), true, 100, 50},
    {"JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80", 17), true, 640, 480},
    {"TIFF", std::string("II*\0\x08\0\0\0\x02\0\x00\x01\x03\0\x01\0\0\0\x20\x03\0\0\x01\x01\x04\0\x01\0\0\0\x58\x02\0\0", 34),
     true, 800, 600},
    {"WebP lossless", std::string("RIFF\0\0\0\0WEBPVP8L\0\0\0\0\x2F\x3F\xC0\x0F\x00", 25), true, 64, 64},
    {"PPM cut short", "P6 640", false, 0, 0},
    {"PNG cut short", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), false, 0, 0},
    {"not an image", "hello", false, 0, 0},
};

TEST(ImageHeader, SizesAsTheHeadersClaimThem)
{
    for (const HeaderCase &c : HEADERS) {
        long long w = 0, h = 0;
        const char *format = "";
        const bool known = imageHeaderSize(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(), w, h, format);
        EXPECT_EQ(known, c.known) << c.what;
        // For a header that is not recognised only the return value is checked; what is left in w
        // and h is not part of the expectation.
        if (c.known) {
            EXPECT_EQ(w, c.width) << c.what;
            EXPECT_EQ(h, c.height) << c.what;
        }
    }
}

struct ToolRun {
    int status;   // -1 when ended by a signal
    std::string out;
};

// Runs the command through the shell with stderr joined to stdout, so a message is found on
// whichever stream the tool uses. A failed popen returns the initial status -1, which no test here
// accepts.
ToolRun runTool(const std::string &command)
{
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    size_t got;
    // Reads to end of file before pclose, so a tool with much to say is not stuck on a full pipe.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), got);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code: exit(1) typically arrives as 256 and has to
    // be unpacked to 1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CraftedImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The open video file outlives a fixture, so it is closed on both sides of each test.
        videoFileClose();
        write("huge.pgm", "P5 40000 40000 255\n");
        write("long.ppm", "P6 1073741824 2\n255\n");
        write("wide.png", pngHeader(30000, 30000));
        write("wide.bmp", bmpHeader(20000, 20000));
    }
    void TearDown() override { videoFileClose(); }
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // a tool opens the file.
    void write(const char *name, const std::string &bytes) { std::ofstream(m_dir.file(name), std::ios::binary) << bytes; }
    ScratchDir m_dir;
    // Must match the names written in SetUp, since the tests loop over this list.
    const char *const m_names[4] = {"huge.pgm", "long.ppm", "wide.png", "wide.bmp"};
};

// Each tool says what is wrong, names the file, and ends with status 1.
TEST_F(CraftedImages, ToolsRefuseThemByName)
{
    for (const char *name : m_names) {
        const std::string path = m_dir.file(name);
        const ToolRun detect = runTool(std::string(AR_DETECT_PATH) + " " + path);
        EXPECT_EQ(detect.status, 1) << name << ": " << detect.out;
        EXPECT_NE(detect.out.find("ar-detect: " + path + ": "), std::string::npos) << detect.out;
        // Each file has at least one side above 16384: long.ppm is only 2 high but 1073741824
        // wide, and wide.bmp is 20000 on both.
        EXPECT_NE(detect.out.find("16384 a side"), std::string::npos) << detect.out;
        const ToolRun calibrate = runTool(std::string(CALIBRATE_PATH) + " --board 9x6 --square 25 -o " +
                                          m_dir.file("out.dat") + " " + path);
        EXPECT_EQ(calibrate.status, 1) << name << ": " << calibrate.out;
        EXPECT_NE(calibrate.out.find("calibrate: " + path + ": "), std::string::npos) << calibrate.out;
    }
}

// The trainer's file source refuses them as it refuses any unreadable file.
TEST_F(CraftedImages, TheFileSourceRefusesThem)
{
    for (const char *name : m_names) {
        ARVideoConfig config;
        arVideoConfigInit(&config);
        std::snprintf(config.file, sizeof config.file, "%s", m_dir.file(name).c_str());
        int w = 0, h = 0;
        double rate = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(videoFileOpen(config, &w, &h, &rate), -1) << name;
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("Video file \"" + m_dir.file(name) + "\": "), std::string::npos) << said;
    }
}

// An image within the caps reads as before.
TEST_F(CraftedImages, AnImageWithinTheCapsReads)
{
    cv::Mat image(48, 64, CV_8UC3, cv::Scalar(10, 20, 30));
    cv::imwrite(m_dir.file("small.png"), image);
    // A value other than empty shows that a successful read clears the text rather than leaving it
    // alone.
    std::string problem = "unset";
    const cv::Mat read = readImageChecked(m_dir.file("small.png"), cv::IMREAD_COLOR, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(read.cols, 64);
    EXPECT_EQ(read.rows, 48);
}

}  // namespace
