#include "panel/gui_context.h"

#include "platform/debug_output.h"

#include <GL/freeglut.h>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>
#include <unistd.h>

namespace {
const char *const UI_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const float UI_FONT_SIZE = 12.0f;

// Latin-1, Greek (the results box writes uJ with a micro sign, U+03BC),
// general punctuation and the minus sign of the checks.
const ImWchar UI_GLYPHS[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2212, 0x2212, 0};
}

ImGuiContext *createImGuiContext()
{
    IMGUI_CHECKVERSION();
    ImGuiContext *context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;
    ImGui::StyleColorsLight();
    if (access(UI_FONT_PATH, R_OK) == 0) {
        io.Fonts->AddFontFromFileTTF(UI_FONT_PATH, UI_FONT_SIZE, nullptr, UI_GLYPHS);
    } else {
        debugPrint("panel: %s is missing, using the built-in font\n", UI_FONT_PATH);
        io.Fonts->AddFontDefault();
    }
    io.Fonts->Build();
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
    return context;
}

bool beginGuiFrame(ImGuiContext *context, ImGuiGlutInput &input, ImGuiContext **previous)
{
    *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    bool inputWaits = inputApply(input);
    ImGuiIO &io = ImGui::GetIO();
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
