// Dear ImGui contexts for the GLUT windows: fonts, looks, frames and overlay boxes.
//
// [SECTION] Fonts and looks
// [SECTION] Contexts and frames
// [SECTION] Overlay boxes

#include "panel/gui_context.h"

#include "panel/captions.h"
#include "platform/debug_output.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

#include <GL/freeglut.h>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>
#include <unistd.h>

//-----------------------------------------------------------------------------
// [SECTION] Fonts and looks
//-----------------------------------------------------------------------------

namespace {
// In fonts-dejavu-core, which the packages install.
const char *const UI_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const float UI_FONT_SIZE = 12.0f;  // px at 100 %; the scale steps multiply it
// Japanese glyphs, merged into the font of the windows that show Japanese.
const char *const JAPANESE_FONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Latin-1, Greek (the results box writes uJ with a micro sign, U+03BC),
// general punctuation, the minus sign of the checks and their tick and cross.
const ImWchar UI_GLYPHS[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2212, 0x2212, 0x2713, 0x2717, 0};
// Japanese punctuation, kana and full-width forms; of the kanji only those of
// the captions and of the window's catalogue, so that the atlas stays small
// and quick to build.
const ImWchar JAPANESE_BLOCKS[] = {0x3000, 0x30FF, 0xFF00, 0xFFEF, 0};

ImVector<ImWchar> gJapaneseGlyphs;   // kept: the atlas reads it when built
bool gGlyphsTranslated = false;       // the catalogue's glyphs are in it

const ImWchar *japaneseGlyphs()
{
    if (gJapaneseGlyphs.empty() || gGlyphsTranslated != translating()) {
        gJapaneseGlyphs.clear();
        gGlyphsTranslated = translating();
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(JAPANESE_BLOCKS);
        addCaptionGlyphs(builder);
        forEachTranslation([](const char *text, void *user) { static_cast<ImFontGlyphRangesBuilder *>(user)->AddText(text); },
                           &builder);
        builder.BuildRanges(&gJapaneseGlyphs);
    }
    return gJapaneseGlyphs.Data;
}

// DejaVu Sans at size with the Japanese glyphs merged in when asked for.
ImFont *addFont(float size, bool japanese)
{
    ImGuiIO &io = ImGui::GetIO();
    if (access(UI_FONT_PATH, R_OK) != 0) {
        debugPrint("panel: %s is missing, using the built-in font\n", UI_FONT_PATH);
        ImFontConfig config;
        config.SizePixels = size;
        return io.Fonts->AddFontDefault(&config);
    }
    ImFont *font = io.Fonts->AddFontFromFileTTF(UI_FONT_PATH, size, nullptr, UI_GLYPHS);
    if (japanese) {
        if (access(JAPANESE_FONT_PATH, R_OK) == 0) {
            ImFontConfig merge;
            merge.MergeMode = true;
            io.Fonts->AddFontFromFileTTF(JAPANESE_FONT_PATH, size, &merge, japaneseGlyphs());
        } else {
            debugPrint("panel: %s is missing, Japanese shows as boxes\n", JAPANESE_FONT_PATH);
        }
    }
    return font;
}

const GuiLook PLAIN_LOOKS[] = {{FONT_LATIN, nullptr}, {FONT_JAPANESE, nullptr}, {FONT_WITH_CAPTIONS, nullptr}};

const GuiLook &lookOf(const ImGuiIO &io)
{
    return *static_cast<const GuiLook *>(io.UserData);
}

// The fonts and the sizes at the UI scale, on a fresh style and an empty
// atlas, so that nothing of an earlier scale stays. At 100 % the sizes are
// the look's own, untouched.
void buildLook(const GuiLook &look)
{
    ImGuiIO &io = ImGui::GetIO();
    ImGuiStyle &style = ImGui::GetStyle();
    style = ImGuiStyle();
    ImGui::StyleColorsLight(&style);
    if (look.tighten)
        look.tighten(style);
    if (gUiScale != 100)
        style.ScaleAllSizes(scaledPixels(1.0f));
    io.Fonts->Clear();
    addFont(scaledPixels(UI_FONT_SIZE), look.fonts != FONT_LATIN || translating());
    if (look.fonts == FONT_WITH_CAPTIONS)
        addFont(scaledPixels(CAPTION_FONT_SIZE), true);
    io.Fonts->Build();
}
}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Contexts and frames
//-----------------------------------------------------------------------------

ImGuiContext *createImGuiContext(const GuiLook &look)
{
    IMGUI_CHECKVERSION();
    ImGuiContext *context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;
    io.UserData = const_cast<GuiLook *>(&look);
    buildLook(look);
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
    return context;
}

ImGuiContext *createImGuiContext(GuiFonts fonts)
{
    return createImGuiContext(PLAIN_LOOKS[fonts]);
}

bool scaleGuiContext()
{
    ImGuiIO &io = ImGui::GetIO();
    if (!io.UserData || (!io.Fonts->Fonts.empty() && io.Fonts->Fonts[0]->FontSize == scaledPixels(UI_FONT_SIZE)))
        return false;
    buildLook(lookOf(io));
    // The texture of the old atlas goes on the window's next frame, in its GL context.
    io.Fonts->SetTexID(nullptr);
    return true;
}

bool beginGuiFrame(ImGuiContext *context, ImGuiGlutInput &input, ImGuiContext **previous)
{
    *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    bool inputWaits = inputApply(input);
    ImGuiIO &io = ImGui::GetIO();
    scaleGuiContext();
    if (!io.Fonts->TexID)
        ImGui_ImplOpenGL2_DestroyFontsTexture();   // made again for the new atlas by NewFrame
    io.DisplaySize = ImVec2(static_cast<float>(glutGet(GLUT_WINDOW_WIDTH)), static_cast<float>(glutGet(GLUT_WINDOW_HEIGHT)));
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    return inputWaits;
}

void finishGuiFrame()
{
    ImGui::Render();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glutSwapBuffers();
}

void renderGuiFrame()
{
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

//-----------------------------------------------------------------------------
// [SECTION] Overlay boxes
//-----------------------------------------------------------------------------

void beginOverlayBox(const char *name)
{
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin(name, nullptr, flags);
}

void endOverlayBox()
{
    ImGui::End();
    ImGui::PopStyleColor(2);
}
