/*
 * Checks how mqoLoadTextureImage turns a TGA or BMP file, with or without a separate alpha-plane
 * TGA, into a square block of four-byte RGBA pixels, top row first. The tests write tiny files
 * made of a header and hand-picked bytes, load them through loadImage and inspect single pixels
 * with pixel. A Loaded owns the returned block and keeps the printed text, so both the pixels and
 * the messages can be checked after one request.
 */
#include "asset_files.h"

#include "assets/texture_pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Owns the block and frees it at the end of the scope, a null one included. Use a fresh object per
// request, since loadImage overwrites block without freeing it, and pass it by reference, since a
// copy would free the block twice.
struct Loaded {
    unsigned char *block = nullptr;
    int size = 0;
    std::string out;
    ~Loaded() { std::free(block); }
};

// Names are copied into writable buffers, as the loader may rewrite them.
void loadImage(const std::string &texture, const std::string &alpha, Loaded &r, char *textureName = nullptr)
{
    char t[512], a[512];
    std::snprintf(t, sizeof t, "%s", texture.c_str());
    std::snprintf(a, sizeof a, "%s", alpha.c_str());
    r.out = captureStdout([&] {
        // An empty name stands for no file and reaches the loader as null.
        r.block = mqoLoadTextureImage(texture.empty() ? nullptr : t, alpha.empty() ? nullptr : a, &r.size);
    });
    // Hands back the name as the loader left it. The copy is unbounded, so the caller's buffer
    // needs the same 512 bytes as t.
    if (textureName)
        std::strcpy(textureName, t);
}

const unsigned char *pixel(const Loaded &r, int x, int y)
{
    // Needs a loaded block and coordinates below size. With side 2, pixel (1, 0) starts at byte 4
    // and pixel (0, 1) at byte 8.
    return r.block + (static_cast<size_t>(y) * r.size + x) * 4;
}

// 2 x 2, bottom row stored first: blue-green-red(-alpha) per pixel.
Bytes twoByTwoTga(int bits)
{
    int bpp = bits / 8;
    Bytes data;
    // The bytes tell the pixels apart: pixel 3 is 30, 31, 32, followed by alpha 103 in the 32-bit
    // form.
    for (int i = 0; i < 4; i++) {
        Bytes px = {static_cast<unsigned char>(10 * i), static_cast<unsigned char>(10 * i + 1),
                    static_cast<unsigned char>(10 * i + 2)};
        if (bpp == 4)
            px.push_back(static_cast<unsigned char>(100 + i));
        data = data + px;
    }
    return tgaHeader(2, 2, 2, bits) + data;
}

TEST(TextureImage, TgaRowsAreReversedAndColoursSwapped)
{
    Loaded r;
    loadImage(writeTestFile("rgb.tga", twoByTwoTga(24)), "", r);
    ASSERT_NE(r.block, nullptr);
    EXPECT_EQ(r.size, 2);
    // File pixel 0 (bottom left) becomes block row 1, column 0.
    EXPECT_EQ(std::vector<int>(pixel(r, 0, 1), pixel(r, 0, 1) + 4), (std::vector<int>{2, 1, 0, 255}));
    // The top right is file pixel 3, stored as 30, 31, 32 and returned in reverse. Alpha is 255
    // because a 24-bit file has none.
    EXPECT_EQ(std::vector<int>(pixel(r, 1, 0), pixel(r, 1, 0) + 4), (std::vector<int>{32, 31, 30, 255}));
    EXPECT_EQ(r.out, "");
}

TEST(TextureImage, AlphaComesFromAGreyscaleTgaOfTheSameSide)
{
    std::string texture = writeTestFile("rgba.tga", twoByTwoTga(32));
    std::string alpha = writeTestFile("alpha.tga", tgaHeader(3, 2, 2, 8) + Bytes{7, 8, 9, 10});
    Loaded r;
    loadImage(texture, alpha, r);
    ASSERT_NE(r.block, nullptr);
    // The alpha plane is stored bottom row first too, so its first byte belongs to the bottom left
    // and its last to the top right.
    EXPECT_EQ(pixel(r, 0, 1)[3], 7);
    EXPECT_EQ(pixel(r, 1, 0)[3], 10);
    EXPECT_EQ(pixel(r, 1, 0)[0], 32);   // colours untouched by the alpha plane

    Loaded own;
    loadImage(texture, "", own);
    EXPECT_EQ(pixel(own, 0, 1)[3], 100);   // a 32-bit texture brings its own alpha
}

TEST(TextureImage, AlphaPlaneOfAnotherSideFailsTheRequest)
{
    std::string texture = writeTestFile("rgb.tga", twoByTwoTga(24));
    std::string alpha = writeTestFile("alpha4.tga", tgaHeader(3, 4, 4, 8) + Bytes(16, 1));
    Loaded r;
    loadImage(texture, alpha, r);
    // The texture alone would load, but a mismatched plane costs the request its colours too.
    EXPECT_EQ(r.block, nullptr);
}

// The sizes are compared before the alpha plane's kind: a plane of another
// side fails the request even when it is of a kind that is never read.
TEST(TextureImage, AlphaPlaneOfAnotherSideFailsTheRequestWhateverItsKind)
{
    std::string texture = writeTestFile("rgb.tga", twoByTwoTga(24));
    // A 4 x 4 plane takes 48 bytes at 24 bits and 32 at 16, so neither file is short of data.
    for (int bits : {24, 16}) {
        Loaded r;
        loadImage(texture, writeTestFile("alpha-wrong.tga", tgaHeader(2, 4, 4, bits) + Bytes(48, 1)), r);
        EXPECT_EQ(r.block, nullptr) << bits;
    }
}

TEST(TextureImage, AlphaPlaneOfTheWrongKindIsLeftOut)
{
    std::string texture = writeTestFile("rgb.tga", twoByTwoTga(24));
    Loaded wrongType;
    // The side matches but this is a colour image, so the plane is ignored and the pixels stay
    // opaque.
    loadImage(texture, writeTestFile("alpha24.tga", twoByTwoTga(24)), wrongType);
    ASSERT_NE(wrongType.block, nullptr);
    EXPECT_EQ(pixel(wrongType, 0, 0)[3], 255);

    Loaded bmpAlpha;
    // No alpha.bmp is written here. The message is about the format, not a failed read, so the
    // name's ending decides.
    loadImage(texture, testing::TempDir() + "alpha.bmp", bmpAlpha);
    ASSERT_NE(bmpAlpha.block, nullptr);
    EXPECT_EQ(bmpAlpha.out, "アルファのファイルに対応できない→" + testing::TempDir() + "alpha.bmp\n");
}

TEST(TextureImage, UnknownEndingIsReadAsBmpUnderItsLowerCaseName)
{
    // Four pixels of three bytes, with no padding between the rows.
    Bytes bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    writeTestFile("wood.bmp", bmpHeader(2, 2) + bgr);
    Loaded r;
    char opened[512];
    loadImage(testing::TempDir() + "wood.BMP", "", r, opened);
    ASSERT_NE(r.block, nullptr);
    // The loader rewrites the ending in the caller's buffer, which is why names must be writable.
    EXPECT_EQ(std::string(opened), testing::TempDir() + "wood.bmp");
    EXPECT_EQ(std::vector<int>(pixel(r, 0, 1), pixel(r, 0, 1) + 4), (std::vector<int>{3, 2, 1, 255}));

    Loaded other;
    loadImage(testing::TempDir() + "wood.dds", "", other, opened);
    EXPECT_EQ(std::string(opened), testing::TempDir() + "wood.bmp");
    EXPECT_NE(other.block, nullptr);
}

TEST(TextureImage, PngAndJpgAreKnownButRefused)
{
    // The files exist, so the refusal is not a failed open.
    for (const char *name : {"picture.png", "picture.jpg"}) {
        Loaded r;
        loadImage(writeTestFile(name, Bytes(64, 0)), "", r);
        EXPECT_EQ(r.block, nullptr);
        EXPECT_EQ(r.out, "このテクスチャは対応できないフォーマット→" + testing::TempDir() + name + "\n");
    }
}

TEST(TextureImage, MissingFileIsReportedWithTheSourceFile)
{
    Loaded r;
    loadImage(testing::TempDir() + "absent.tga", "", r);
    EXPECT_EQ(r.block, nullptr);
    EXPECT_EQ(r.out, "texture_pool.cpp:テクスチャ読み込みエラー[" + testing::TempDir() + "absent.tga]\n");
}

TEST(TextureImage, AlphaAloneGivesWhitePixels)
{
    Loaded r;
    loadImage("", writeTestFile("alpha.tga", tgaHeader(3, 2, 2, 8) + Bytes{7, 8, 9, 10}), r);
    ASSERT_NE(r.block, nullptr);
    // The top left is the third stored pixel, as the bottom row comes first, hence alpha 9.
    EXPECT_EQ(std::vector<int>(pixel(r, 0, 0), pixel(r, 0, 0) + 4), (std::vector<int>{255, 255, 255, 9}));
}

// Files whose header disagrees with what they hold: named on standard output,
// no pixels, nothing read out of bounds.
TEST(TextureImage, DamagedFilesAreReportedAndGiveNoPixels)
{
    // Bytes needed are side x side x bytes per pixel: 4 x 4 x 3 = 48, 2 x 2 x 4 = 16 and 64 x 64 x
    // 3 = 12288. The side 1 << 30 has a square that does not fit in 32 bits.
    const struct {
        const char *name;
        Bytes bytes;
        const char *message;
    } cases[] = {
        {"short.tga", Bytes(10, 0), "shorter than its 18-byte header"},
        {"short.bmp", Bytes(30, 0), "shorter than its 54-byte header"},
        {"zero.tga", tgaHeader(2, 0, 0, 24), "texture size 0 is not usable"},
        {"wide.bmp", bmpHeader(-4, 4) + Bytes(48, 0), "texture size -4 is not usable"},
        {"huge.bmp", bmpHeader(1 << 30, 4) + Bytes(48, 0), "texture size 1073741824 is not usable"},
        {"cut.tga", tgaHeader(2, 4, 4, 24) + Bytes(20, 0), "holds 20 bytes of pixel data, its size 4 needs 48"},
        {"cut32.tga", tgaHeader(2, 2, 2, 32) + Bytes(12, 0), "holds 12 bytes of pixel data, its size 2 needs 16"},
        {"cut.bmp", bmpHeader(64, 64) + Bytes(100, 0), "holds 100 bytes of pixel data, its size 64 needs 12288"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Loaded r;
        std::string path = writeTestFile(c.name, c.bytes);
        loadImage(path, "", r);
        EXPECT_EQ(r.block, nullptr);
        EXPECT_NE(r.out.find(path + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    Loaded cutAlpha;
    loadImage(writeTestFile("rgb.tga", twoByTwoTga(24)), writeTestFile("cut_a.tga", tgaHeader(3, 2, 2, 8) + Bytes{1}),
              cutAlpha);
    // A cut alpha plane is reported but, unlike one of another side, does not fail the request:
    // the colours load with alpha 255.
    ASSERT_NE(cutAlpha.block, nullptr);
    EXPECT_EQ(pixel(cutAlpha, 0, 0)[3], 255);
    EXPECT_NE(cutAlpha.out.find("holds 1 bytes of pixel data"), std::string::npos) << cutAlpha.out;
}

}  // namespace
