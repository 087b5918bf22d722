// The panel's font in Japanese: every character of the catalogue has its
// glyph, and a Japanese word is drawn as letters, not as the font's fallback
// (the tofu an English-only font draws for it).

#include "evaluation/exposure.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "panel/checks_section.h"
#include "panel/gui_context.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "support/colour_vision.h"
#include "support/gl_harness.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Draws text and the Checks section into a small OpenGL window, reads the pixels back and judges
// them by counting. Context builds an ImGui context with its fonts, drawWindow renders one frame
// in it, and helpers count dark, differing or coloured pixels. Which glyphs a font holds is
// settled when its Context is built, so a test that wants Japanese must start the translation
// first. The fixture's window outlives each Context, because those are locals of the test bodies.
const int WIDTH = 320;
const int HEIGHT = 140;

struct Context {
    ImGuiContext *context;
    explicit Context(GuiFonts fonts) : context(createImGuiContext(fonts)) {}
    // The backends shut down whichever context is current, so this one is selected first; the
    // context itself goes last because the shutdowns still use it.
    ~Context()
    {
        ImGui::SetCurrentContext(context);
        ImGui_ImplOpenGL2_Shutdown();
        ImGui_ImplGLUT_Shutdown();
        ImGui::DestroyContext(context);
    }
};

// What draw() puts into a white window at its top left, read back.
template <typename Draw>
GlPixels drawWindow(ImGuiContext *context, Draw draw)
{
    ImGui::SetCurrentContext(context);
    ImGuiIO &io = ImGui::GetIO();
    // The GLUT backend's own new-frame call is not made here, so the display size is set by hand.
    io.DisplaySize = ImVec2(WIDTH, HEIGHT);
    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(WIDTH, HEIGHT));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1, 1, 1, 1));
    // Black on white is what inkPixels relies on to tell text from background.
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 1));
    ImGui::Begin("##text", nullptr, ImGuiWindowFlags_NoDecoration);
    draw();
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::Render();
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    return glHarnessReadBack();
}

GlPixels drawText(ImGuiContext *context, const char *text)
{
    return drawWindow(context, [text] { ImGui::TextUnformatted(text); });
}

int inkPixels(const GlPixels &p)
{
    int ink = 0;
    // The text is drawn without colour, so the red channel alone tells dark from light.
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            ink += p.at(x, y)[0] < 128;
    return ink;
}

int differentPixels(const GlPixels &a, const GlPixels &b)
{
    int n = 0;
    // Steps by whole pixels of 3 bytes and compares red only; the shorter picture sets the end.
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i];
    return n;
}

// The code points of a UTF-8 text (the catalogue is valid UTF-8: msgfmt checks it).
std::vector<unsigned int> codePoints(const std::string &text)
{
    std::vector<unsigned int> points;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length and, after masking, the top bits; each following
        // byte adds 6 more. For E9 9C B2 the length is 3 and the mask 0x3F >> 2 = 0x0F, leaving 9;
        // adding 0x1C gives 0x25C, and adding 0x32 gives U+9732.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned int c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); k++)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(c);
        i += length;
    }
    return points;
}

// Callback for forEachTranslation: user is the vector to fill, and each text is copied into it.
void collect(const char *text, void *user)
{
    static_cast<std::vector<std::string> *>(user)->push_back(text);
}

class PanelLanguage : public testing::Test {
protected:
    void SetUp() override
    {
        window = glHarnessCreateWindow(WIDTH, HEIGHT, "panel-language-test");
        ASSERT_GT(window, 0);
    }
    // Translation is process-wide, so it is stopped here for the next test, whether or not this
    // one started it.
    void TearDown() override
    {
        stopTranslation();
        glHarnessDestroyWindow(window);
    }
    int window = 0;
};

TEST_F(PanelLanguage, EveryCharacterOfTheCatalogueHasItsGlyph)
{
    startTranslation("ja", catalogueDir());
    ASSERT_TRUE(translating());
    std::vector<std::string> texts;
    forEachTranslation(collect, &texts);
    ASSERT_FALSE(texts.empty());
    Context panel(FONT_LATIN);
    const ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    int checked = 0;
    for (const std::string &text : texts) {
        for (unsigned int c : codePoints(text)) {
            // Control characters such as line breaks are not drawn and need no glyph.
            if (c < 0x20)
                continue;
            EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "U+" << std::hex << c << " of \"" << text << "\"";
            checked++;
        }
    }
    // Guards against a pass in which hardly any characters were looked at.
    EXPECT_GT(checked, 500);
}

TEST_F(PanelLanguage, JapaneseIsDrawnAsLettersNotTofu)
{
    const char *const word = "露光時間";   // not among the kana the atlas always has
    GlPixels tofu;
    {
        // The block destroys the English context before the translation starts; the pixels survive
        // in tofu. U+9732 is the first character of the word.
        Context english(FONT_LATIN);
        ASSERT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(0x9732), nullptr)
            << "an English panel's font has no kanji: the reference must be tofu";
        tofu = drawText(english.context, word);
    }
    startTranslation("ja", catalogueDir());
    ASSERT_TRUE(translating());
    Context japanese(FONT_LATIN);
    const GlPixels letters = drawText(japanese.context, word);
    glHarnessWritePng(letters, glHarnessOutputDir() + "/panel_language_letters.png");
    glHarnessWritePng(tofu, glHarnessOutputDir() + "/panel_language_tofu.png");
    // Some ink must be there at all, otherwise an empty picture could slip through the
    // comparisons.
    EXPECT_GT(inkPixels(letters), 40);
    // Four kanji carry far more strokes than four fallback boxes.
    EXPECT_GT(inkPixels(letters), inkPixels(tofu) * 5 / 4);
    EXPECT_GT(differentPixels(letters, tofu), 60);
}

// CIE L* of a pixel.
double lightness(const unsigned char *p)
{
    return colour_vision::seenPixel(p, colour_vision::NORMAL).L;
}

// Pixels within a small distance of a colour: the verdict texts' cores.
std::vector<const unsigned char *> pixelsNear(const GlPixels &p, PaletteRgb c)
{
    // The tolerance of 24 in 255 per channel leaves out most blended edge pixels. The pointers
    // lead into p, so the picture must outlive the result.
    std::vector<const unsigned char *> found;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            const unsigned char *q = p.at(x, y);
            if (std::abs(q[0] - c.r * 255) < 24 && std::abs(q[1] - c.g * 255) < 24 && std::abs(q[2] - c.b * 255) < 24)
                found.push_back(q);
        }
    return found;
}

// The rows' marks in grey alone: the ink (luma well under the white ground)
// in the first glyph's width from the left edge of the verdicts' text, one
// mask a mark, the marks parted by the blank lines between them.
std::vector<std::vector<bool>> markMasks(const GlPixels &p, int advance, PaletteRgb ok, PaletteRgb ng)
{
    // Near a verdict's colour and as vivid: the header's greys are not.
    auto near = [](const unsigned char *q, PaletteRgb c) {
        const int vivid = std::max({q[0], q[1], q[2]}) - std::min({q[0], q[1], q[2]});
        return vivid > 60 && std::abs(q[0] - c.r * 255) < 60 && std::abs(q[1] - c.g * 255) < 60 &&
               std::abs(q[2] - c.b * 255) < 60;
    };
    int left = p.width;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            if (near(p.at(x, y), ok) || near(p.at(x, y), ng))
                left = std::min(left, x);
    auto ink = [&](int x, int y) {
        const unsigned char *q = p.at(x, y);
        return 0.299 * q[0] + 0.587 * q[1] + 0.114 * q[2] < 200;
    };
    auto rowInked = [&](int y) {
        for (int x = left; x < left + advance; x++)
            if (ink(x, y))
                return true;
        return false;
    };
    auto rowColoured = [&](int y) {
        for (int x = left; x < left + advance; x++)
            if (near(p.at(x, y), ok) || near(p.at(x, y), ng))
                return true;
        return false;
    };
    std::vector<std::pair<int, int>> spans;   // first and last inked line of each mark
    bool coloured = false;   // the span being read has a verdict's colour (the header's has none)
    for (int y = 0; y < p.height; y++)
        if (rowInked(y)) {
            if (spans.empty() || spans.back().second < y - 1) {
                if (!spans.empty() && !coloured)
                    spans.pop_back();
                spans.push_back({y, y});
                coloured = false;
            }
            spans.back().second = y;
            coloured |= rowColoured(y);
        }
    if (!spans.empty() && !coloured)
        spans.pop_back();
    int height = 0;
    for (const auto &s : spans)
        height = std::max(height, s.second - s.first + 1);
    std::vector<std::vector<bool>> masks;
    for (const auto &s : spans) {
        std::vector<bool> mask;
        for (int y = s.first; y < s.first + height && y < p.height; y++)
            for (int x = left; x < left + advance; x++)
                mask.push_back(ink(x, y));
        masks.push_back(mask);
    }
    return masks;
}

int differing(const std::vector<bool> &a, const std::vector<bool> &b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        n += a[i] != b[i];
    return n;
}

// The Checks section with the switch on: two checks pass, two fail; the
// drawn OK and NG rows differ in lightness by at least 30 %, and each row
// carries its tick or cross, which differ in shape in grey alone.
TEST_F(PanelLanguage, ColourBlindSafeVerdictsByPixels)
{
    Context panel(FONT_LATIN);
    const ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    EXPECT_NE(font->FindGlyphNoFallback(0x2713), nullptr) << "tick";
    EXPECT_NE(font->FindGlyphNoFallback(0x2717), nullptr) << "cross";
    resetLiveVariables();
    resetExposureState();
    hologramMethod = 0;
    const bool verdicts[4] = {true, false, true, false};
    std::copy(verdicts, verdicts + 4, hologramSetup.checkOk);
    // Measured verdicts: a row whose beam misses the plate never passes.
    hologramSetup.plateReached = hologramSetup.objectReached = true;
    resetChecksSection();
    updateChecksSection();
    const PaletteRgb usualOk = paletteColour(COLOUR_OK), usualNg = paletteColour(COLOUR_NG);
    for (bool safe : {false, true}) {
        gColourBlindSafe = safe;
        drawWindow(panel.context, [] { drawChecksSection(); });   // a table sizes its columns on its first frame
        const GlPixels shot = drawWindow(panel.context, [] { drawChecksSection(); });
        glHarnessWritePng(shot, glHarnessOutputDir() + (safe ? "/checks_safe.png" : "/checks_usual.png"));
        const auto ok = pixelsNear(shot, paletteColour(COLOUR_OK));
        const auto ng = pixelsNear(shot, paletteColour(COLOUR_NG));
        ASSERT_GT(ok.size(), 8u) << "safe " << safe;
        ASSERT_GT(ng.size(), 8u) << "safe " << safe;
        if (safe) {
            EXPECT_LT(pixelsNear(shot, usualOk).size(), 3u) << "the usual green is gone";
            EXPECT_LT(pixelsNear(shot, usualNg).size(), 3u) << "the usual red is gone";
            const double okL = lightness(ok[0]), ngL = lightness(ng[0]);
            EXPECT_GE(std::fabs(okL - ngL) / std::max(okL, ngL), 0.30) << okL << " / " << ngL;
        }
        const auto masks = markMasks(shot, static_cast<int>(font->FindGlyphNoFallback(0x2713)->AdvanceX),
                                     paletteColour(COLOUR_OK), paletteColour(COLOUR_NG));
        ASSERT_EQ(masks.size(), 4u) << "one mark a row";
        const int inked = static_cast<int>(std::count(masks[0].begin(), masks[0].end(), true));
        ASSERT_GT(inked, 5);
        EXPECT_EQ(differing(masks[0], masks[2]), 0) << "OK rows: the same tick";
        EXPECT_EQ(differing(masks[1], masks[3]), 0) << "NG rows: the same cross";
        EXPECT_GE(differing(masks[0], masks[1]) * 2, inked) << "a tick and a cross apart in half their pixels";
    }
    gColourBlindSafe = false;
}

}  // namespace
