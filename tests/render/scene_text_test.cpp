// The texts over the video in Japanese: drawn by the window's overlay with
// its Japanese font where GLUT drew them in English, with the glyphs of
// every character (no fallback boxes, no '?' of the bitmap font); in English
// the frame is the one GLUT draws, overlay or none.
#include "render_fixture.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "video/video_watch.h"
#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "markers/marker_table.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"
#include "optics/reference_layout.h"
#include "panel/scene_overlay.h"
#include "platform/app_clock.h"
#include "platform/translate.h"
#include "render/flat_overlay.h"
#include "render/scene.h"
#include "render/scene_text.h"
#include "support/scratch_dir.h"

namespace {

const char NO_GLYPH[] = "\xE4\xB8\x82";   // U+4E02, a kanji no text of ours has

// Ink of a text in a part of the frame: pixels of one pixel class, and
// their bounding box.
struct Ink {
    int pixels = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

// A rectangle of the frame, corners included.
struct Area {
    int x0, y0, x1, y1;
};
const Area WHOLE = {0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1};

// Mirror 2's place in the layout (laser frame, mm).
const double GHOST_X = -120, GHOST_Y = 150;

class SceneTextTest : public RenderTest {
protected:
    // The overlay of the trainer's window, built as the trainer builds it
    // in Japanese (its font then holds the catalogue's glyphs).
    static void SetUpTestSuite()
    {
        RenderTest::SetUpTestSuite();
        startTranslation("ja", catalogueDir());
        ASSERT_TRUE(translating()) << "catalogue in " << catalogueDir();
        initSceneOverlay();
        stopTranslation();
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        resetGuideState();
    }
    void TearDown() override
    {
        stopTranslation();
        gDrawOverScene = nullptr;
        referenceLayoutPath = savedLayout;
        resetGuideState();
        RenderTest::TearDown();
    }

    // The frame as the render tests see it: GLUT's texts, no overlay.
    GlPixels bareFrame(const std::string &name)
    {
        float (*width)(const char *, float) = gSceneTextWidth;
        gSceneTextWidth = nullptr;
        const GlPixels frame = renderFrame(name);
        gSceneTextWidth = width;
        return frame;
    }

    // The frame with the window's overlay over it, in English or Japanese.
    GlPixels windowFrame(const std::string &name, bool japanese)
    {
        if (japanese)
            startTranslation("ja", catalogueDir());
        gDrawOverScene = drawSceneOverlay;
        const GlPixels frame = renderFrame(name);
        gDrawOverScene = nullptr;
        stopTranslation();
        return frame;
    }

    // The Japanese frame as a font without the catalogue's glyphs would
    // draw it: every kana and kanji of the texts as the fallback.
    GlPixels tofuFrame(const std::string &name)
    {
        EXPECT_FALSE(sceneOverlayHasGlyphs(NO_GLYPH));
        startTranslation("ja", catalogueDir());
        gDrawOverScene = [] {
            for (int i = 0; i < gSceneTextCount; i++)
                toTofu(gSceneTexts[i].text);
            drawSceneOverlay();
        };
        const GlPixels frame = renderFrame(name);
        gDrawOverScene = nullptr;
        stopTranslation();
        return frame;
    }

    // Each character from U+3000 up (three UTF-8 bytes, as NO_GLYPH) replaced.
    static void toTofu(char *text)
    {
        for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p; p++)
            if (*p >= 0xE3 && *p <= 0xEF && p[1] && p[2]) {
                std::copy(NO_GLYPH, NO_GLYPH + 3, p);
                p += 2;
            }
    }

    // The Japanese texts the overlay is given this frame (drawn at once).
    std::vector<std::string> japaneseTexts()
    {
        startTranslation("ja", catalogueDir());
        gDrawOverScene = [] {
            for (int i = 0; i < gSceneTextCount; i++)
                sTexts.push_back(gSceneTexts[i].text);
            drawSceneOverlay();
        };
        sTexts.clear();
        renderFrame("scene_texts");
        gDrawOverScene = nullptr;
        stopTranslation();
        return sTexts;
    }

    // A layout with mirror 2 at GHOST_X, GHOST_Y, its marker not on the
    // table: its ghost is labelled at that place, 45 mm up.
    void layMirror2Ghost()
    {
        FILE *f = std::fopen(layout.c_str(), "w");
        std::fprintf(f, "[DenyusyukuHologram]\n6番目のマーカーのx座標=%.0f\n6番目のマーカーのy座標=%.0f\n"
                        "6番目のマーカーの向き=-45\n",
                     GHOST_X, GHOST_Y);
        std::fclose(f);
        referenceLayoutPath = layout.c_str();
        seeLaser();
        laserOn = false;
        gWarnStrayBeams = false;
        gShowReferenceBench = true;
        updateGuide();
        ASSERT_EQ(gFrameGhosts.count, 1);
    }

    static Ink inkIn(const GlPixels &p, const Area &a, bool (*isInk)(const unsigned char *))
    {
        Ink ink;
        for (int y = std::max(a.y0, 0); y <= std::min(a.y1, p.height - 1); y++)
            for (int x = std::max(a.x0, 0); x <= std::min(a.x1, p.width - 1); x++)
                if (isInk(p.at(x, y))) {
                    ink.pixels++;
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }

    static int differing(const GlPixels &a, const GlPixels &b, const Area &area)
    {
        int n = 0;
        for (int y = area.y0; y <= area.y1; y++)
            for (int x = area.x0; x <= area.x1; x++)
                n += !std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y));
        return n;
    }

    // Every character of the overlay's texts has its own glyph in the
    // overlay's font: none is drawn as the fallback.
    static void expectGlyphs(const std::vector<std::string> &texts, const char *word)
    {
        bool found = false;
        for (const std::string &text : texts)
            found |= text.find(word) != std::string::npos;
        EXPECT_TRUE(found) << word;
        for (const std::string &text : texts)
            EXPECT_TRUE(sceneOverlayHasGlyphs(text.c_str())) << text;
    }

    // The Japanese frame, its twin drawn with the fallback boxes, and the ink
    // the English and the Japanese text put in area.
    struct Compared {
        GlPixels japanese, tofu;
        Ink en, ja;
    };
    Compared compareWithEnglish(const GlPixels &english, const std::string &name, const Area &area,
                                bool (*isInk)(const unsigned char *))
    {
        Compared c{windowFrame(name, true), tofuFrame(name + "_tofu"), {}, {}};
        c.en = inkIn(english, area, isInk);
        c.ja = inkIn(c.japanese, area, isInk);
        return c;
    }

    // Real glyphs carry far more strokes in area than as many fallback boxes.
    static void expectLettersNotBoxes(const Compared &c, const Area &area, bool (*isInk)(const unsigned char *),
                                      int differingMin)
    {
        const int letters = inkIn(c.japanese, area, isInk).pixels, boxes = inkIn(c.tofu, area, isInk).pixels;
        EXPECT_GT(letters, boxes * 5 / 4) << letters << " / " << boxes;
        EXPECT_GT(differing(c.japanese, c.tofu, area), differingMin);
    }

    ScratchDir dir;
    std::string layout = dir.file("layout.ini");
    const char *savedLayout = referenceLayoutPath;
    static std::vector<std::string> sTexts;
};

std::vector<std::string> SceneTextTest::sTexts;

bool dark(const unsigned char *p)
{
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
}

bool light(const unsigned char *p)
{
    return p[0] > 128 && p[1] > 128 && p[2] > 128;
}

// Inside the power box (normalised x -1.0 to -0.46, y 0.99 to 0.91): its
// white under the text.
const Area POWER_BOX = {0, 3, 171, 20};

TEST_F(SceneTextTest, PowerBoxInJapaneseAtTheEnglishTextsPlace)
{
    opticalPower = 12.34;
    const GlPixels english = bareFrame("power_en");
    EXPECT_EQ(differing(english, windowFrame("power_en_overlay", false), WHOLE), 0)
        << "in English the overlay draws nothing of the scene's texts";

    const std::vector<std::string> texts = japaneseTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "光強度:12.34[uW/cm2]") << "the number as in English";
    expectGlyphs(texts, "光強度");

    const Compared c = compareWithEnglish(english, "power_ja", POWER_BOX, dark);
    ASSERT_GT(c.en.pixels, 100);
    EXPECT_LE(std::abs(c.ja.left - c.en.left), 3) << "starts where the English text starts";
    EXPECT_LE(std::abs(c.ja.top - c.en.top), 4) << "as high as the English text";
    // The three kanji.
    const Area kanji = {c.ja.left, POWER_BOX.y0, c.ja.left + 3 * 24, POWER_BOX.y1};
    expectLettersNotBoxes(c, kanji, dark, 100);
}

TEST_F(SceneTextTest, GhostLabelInJapaneseAtTheEnglishLabelsPlace)
{
    layMirror2Ghost();
    const double anchor[3] = {GHOST_X, GHOST_Y, 45};
    double ax, ay;
    project(anchor, ax, ay);
    const Area label = {static_cast<int>(ax) - 4, static_cast<int>(ay) - 16, static_cast<int>(ax) + 200,
                        static_cast<int>(ay) + 6};

    const GlPixels english = bareFrame("ghost_label_en");
    EXPECT_EQ(differing(english, windowFrame("ghost_label_en_overlay", false), WHOLE), 0);
    EXPECT_STREQ(gFrameGhosts.ghost[0].label, "mirror 2: not on the table") << "the console's label stays English";

    const std::vector<std::string> texts = japaneseTexts();
    ASSERT_EQ(texts.size(), 5u) << "the legend's three lines, then the label's dark copy and light one";
    EXPECT_EQ(texts[4], "ミラー 2: 台の上にありません");
    expectGlyphs(texts, "台の上");

    const Compared c = compareWithEnglish(english, "ghost_label_ja", label, light);
    ASSERT_GT(c.en.pixels, 40);
    EXPECT_LE(std::abs(c.ja.left - c.en.left), 3) << "starts at the ghost's place";
    EXPECT_LE(std::abs(c.ja.bottom - c.en.bottom), 3) << "on the English label's baseline";
    EXPECT_LE(std::abs(c.ja.top - c.en.top), 4);
    expectLettersNotBoxes(c, label, light, 60);
}

// The captions' bands and backdrops are sized by the Japanese text: the
// camera-lost line centred in its band, the hint's backdrop just wider
// than its text.
TEST_F(SceneTextTest, CaptionsInJapaneseFitTheirBands)
{
    gVideoWatch.lost = 1;
    gVideoWatch.lastFrame = platform::clock() - 3500;
    std::vector<std::string> texts = japaneseTexts();
    ASSERT_EQ(texts.size(), 1u);
    expectGlyphs(texts, "途絶えて");
    GlPixels frame = windowFrame("camera_lost_ja", true);
    const Ink line = inkIn(frame, {0, 222, VIEW_WIDTH - 1, 257}, light);
    ASSERT_GT(line.pixels, 300);
    EXPECT_LT(std::abs((line.left + line.right) / 2 - VIEW_WIDTH / 2), 12) << line.left << ".." << line.right;
    videoWatchReset();

    gShowReferenceBench = true;
    updateGuide();
    texts = japaneseTexts();
    ASSERT_EQ(texts.size(), 1u);
    expectGlyphs(texts, "レーザー");
    frame = windowFrame("laser_needed_ja", true);
    // The first caption line: its baseline 24 px above the scene's bottom.
    const Area row = {0, VIEW_HEIGHT - 40, VIEW_WIDTH - 1, VIEW_HEIGHT - 20};
    const Ink text = inkIn(frame, row, [](const unsigned char *p) { return p[0] > 150 && p[1] > 120 && p[2] < 100; });
    const Ink backdrop = inkIn(frame, {0, VIEW_HEIGHT - 28, VIEW_WIDTH - 1, VIEW_HEIGHT - 28},
                               [](const unsigned char *p) { return p[0] < 18; });
    ASSERT_GT(text.pixels, 100);
    EXPECT_GT(backdrop.right, text.right) << "the text within its backdrop";
    EXPECT_LT(backdrop.right, text.right + 16);
}

// GL's opaque drawings over the texts (the plan inset, the power box) hide
// them as they hide GLUT's: a text half under a rectangle drawn after it
// shows beside the rectangle only.
TEST_F(SceneTextTest, WhatGLDrawsOverATextHidesIt)
{
    startTranslation("ja", catalogueDir());
    glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    beginFlatOverlay(0, VIEW_WIDTH, 0, VIEW_HEIGHT);
    glColor3f(1, 1, 1);
    glRasterPos2i(100, 240);
    drawSceneText(GLUT_BITMAP_HELVETICA_18, "台の上にありません");
    const Area cover = {150, 190, 399, 289};   // window pixels, y down
    glColor3f(0.2f, 0.4f, 0.8f);
    glRecti(cover.x0, VIEW_HEIGHT - 1 - cover.y1, cover.x1 + 1, VIEW_HEIGHT - cover.y0);
    coverSceneTexts(cover.x0 * 2.0 / VIEW_WIDTH - 1, 1 - (cover.y1 + 1) * 2.0 / VIEW_HEIGHT,
                    (cover.x1 + 1) * 2.0 / VIEW_WIDTH - 1, 1 - cover.y0 * 2.0 / VIEW_HEIGHT);
    endFlatOverlay();
    drawSceneOverlay();
    const GlPixels frame = glHarnessReadBack();
    glHarnessWritePng(frame, glHarnessOutputDir() + "/scene_text_covered.png");
    EXPECT_GT(inkIn(frame, {100, 200, cover.x0 - 1, 250}, light).pixels, 40) << "beside the rectangle";
    const unsigned char blue[3] = {51, 102, 204};
    int other = 0;
    for (int y = cover.y0; y <= cover.y1; y++)
        for (int x = cover.x0; x <= cover.x1; x++)
            other += !std::equal(blue, blue + 3, frame.at(x, y));
    EXPECT_EQ(other, 0) << "nothing of the text over it";
    EXPECT_EQ(gSceneTextCount, 0);
    EXPECT_EQ(gSceneCoverCount, 0);
}

}  // namespace
