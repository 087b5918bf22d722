/*
 * Builds small TGA files byte by byte, runs them through tgaLoadImage and checks the return value,
 * pixels, format and printed text. A test writes its file with writeTestFile, load captures what
 * the loader prints, and the Tga object carries the outcome and frees the pixels at the end of the
 * test. Damaged and unknown files still give an image, so several tests expect a result of 1
 * together with zeroed pixels or a message.
 */
#include "asset_files.h"

#include "assets/tga_loader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Owns the buffer the loader puts in image.data, so a copy of this struct would free it twice. The
// start value of -1 shows up if no result is ever stored.
struct Tga {
    TgaImage image = {};
    int result = -1;
    std::string out;
    ~Tga() { std::free(image.data); }
    std::vector<int> data() const { return std::vector<int>(image.data, image.data + image.imageSize); }
};

void load(const std::string &path, Tga &t)
{
    t.out = captureStdout([&] { t.result = tgaLoadImage(&t.image, path.c_str()); });
}

TEST(TgaLoader, UncompressedBgrBecomesRgb)
{
    Tga t;
    load(writeTestFile("two.tga", tgaHeader(2, 2, 1, 24) + Bytes{0, 0, 255, 255, 0, 0}), t);
    EXPECT_EQ(t.result, 1);
    EXPECT_EQ(t.image.format, GL_RGB);
    EXPECT_EQ(t.image.imageSize, 6);
    EXPECT_EQ(t.data(), (std::vector<int>{255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(t.out, "");
}

TEST(TgaLoader, RunLengthPacketsRepeatOrCopyPixels)
{
    Tga run;
    // 0x83 has the top bit set, so it repeats one pixel: low bits 3, plus 1, gives four copies of
    // B, G, R = 1, 2, 3.
    load(writeTestFile("run.tga", tgaHeader(10, 4, 1, 24) + Bytes{0x83, 1, 2, 3}), run);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.image.format, GL_RGB);
    EXPECT_EQ(run.data(), (std::vector<int>{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}));

    Tga raw;
    load(writeTestFile("raw.tga", tgaHeader(10, 2, 1, 32) + Bytes{0x01, 1, 2, 3, 4, 5, 6, 7, 8}), raw);
    EXPECT_EQ(raw.image.format, GL_RGBA);
    EXPECT_EQ(raw.data(), (std::vector<int>{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_EQ(raw.out, "");
}

TEST(TgaLoader, DamagedRunLengthStreamKeepsWhatWasDecoded)
{
    Tga past;
    load(writeTestFile("past.tga", tgaHeader(10, 2, 1, 24) + Bytes{0x83, 1, 2, 3}), past);
    EXPECT_EQ(past.result, 1);
    EXPECT_EQ(past.data(), (std::vector<int>{3, 2, 1, 3, 2, 1}));
    EXPECT_EQ(past.out, "Run-length packet runs past the end of the image - " + testing::TempDir() + "past.tga\n");

    Tga cut;
    // 0x81 fills two pixels. 0x00 then announces one raw pixel of three bytes but only the 9 is
    // there, so the third pixel stays zero.
    load(writeTestFile("cut.tga", tgaHeader(10, 3, 1, 24) + Bytes{0x81, 1, 2, 3, 0x00, 9}), cut);
    EXPECT_EQ(cut.data(), (std::vector<int>{3, 2, 1, 3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(cut.out, "File shorter than its pixel data - " + testing::TempDir() + "cut.tga\n");
}

TEST(TgaLoader, UnknownImageTypeIsNotCheckedAndReadsNoPixels)
{
    Tga t;
    load(writeTestFile("odd.tga", tgaHeader(5, 2, 1, 24) + Bytes(6, 7)), t);
    EXPECT_EQ(t.result, 1);
    EXPECT_EQ(t.image.format, 0);
    EXPECT_EQ(t.data(), std::vector<int>(6, 0));
    EXPECT_EQ(t.out, "");
}

// Their pixels are never read, so a file of the header alone is whole: the
// zero-filled image of the declared size, not the checkerboard.
TEST(TgaLoader, UnknownImageTypesNeedNoPixelData)
{
    const struct {
        int type, width, height, bits;
    } cases[] = {{0, 4, 2, 32}, {4, 3, 3, 24}, {11, 1, 5, 8}, {255, 2, 2, 16}};
    for (const auto &c : cases) {
        Tga t;
        load(writeTestFile("header-only.tga", tgaHeader(c.type, c.width, c.height, c.bits)), t);
        EXPECT_EQ(t.result, 1) << c.type;
        EXPECT_EQ(t.out, "") << c.type;
        EXPECT_EQ(t.image.width, c.width) << c.type;
        EXPECT_EQ(t.image.imageSize, c.width * c.height * (c.bits / 8)) << c.type;
        EXPECT_EQ(t.data(), std::vector<int>(c.width * c.height * (c.bits / 8), 0)) << c.type;
    }
}

// Eighteen bytes must not be able to ask for gigabytes.
TEST(TgaLoader, AnImageBeyondAnyTextureIsRefused)
{
    Tga t;
    // 32767 * 32767 * 4 is 4294705156 bytes, more than a signed 32-bit size can hold.
    const std::string path = writeTestFile("huge.tga", tgaHeader(0, 32767, 32767, 32));
    load(path, t);
    EXPECT_EQ(t.out, "Image too large - " + path + "\n");
    EXPECT_EQ(t.image.width, 128);   // the checkerboard
}

}  // namespace
