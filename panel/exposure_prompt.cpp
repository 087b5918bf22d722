// The exposure in the window.
//
// [SECTION] texts (one place, for translation)
// [SECTION] the prompt
// [SECTION] the status strip

#include "panel/exposure_prompt.h"

#include "evaluation/exposure.h"
#include "evaluation/exposure_hint.h"
#include "optics/live_variables.h"
#include "panel/control_panel.h"
#include "panel/message_box_window.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <imgui.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

//-----------------------------------------------------------------------------
// [SECTION] texts (one place, for translation)
//-----------------------------------------------------------------------------

const char *const PROMPT_CAPTION = N_("Exposure");
const char *const PROMPT_TEXT = N_("please input exposure time [sec]");
const char *const OK_TEXT = N_("OK");
const char *const CANCEL_TEXT = N_("Cancel");
const char *const WAIT_FOR_LASER_TEXT = N_("switch the laser off to expose");
const char *const PROGRESS_FORMAT = N_("exposing: %.1f / %.1f s");
const char *const LASER_EXPOSING_NAME = N_("Laser ON (exposing)");
const char *const STOP_TEXT = N_("Stop exposure");
const char *const REFUSAL_TEXT = N_("not a positive number of seconds");
const char *const NOT_READY_HEADING = N_("Not ready: these checks fail");
const char *const NEEDS_WORD = N_("needs");
const ImVec4 FAILING_COLOUR(0.75f, 0.05f, 0.05f, 1.0f);  // dark red, read on the dialog's light ground

const float FIELD_WIDTH = 120.0f;        // px at 100 %, the answer field
const float BUTTON_WIDTH = 80.0f;        // px at 100 %: OK and Cancel alike, centred as a pair
const float STOP_BUTTON_WIDTH = 140.0f;  // px at 100 %: wider, for its longer label
const size_t FIELD_SIZE = 64;            // bytes the answer field takes: far more than a time needs

//-----------------------------------------------------------------------------
// [SECTION] the prompt
//-----------------------------------------------------------------------------

enum PromptEnd { PROMPT_OPEN, PROMPT_OK, PROMPT_CANCEL, PROMPT_CONSOLE, PROMPT_CONSOLE_ENDED };

char gField[FIELD_SIZE];
PromptEnd gEnd = PROMPT_OPEN;
bool gRefused = false;        // the field's text was refused: say so, stay open
std::string gConsoleLine;     // what the console gave so far
bool gReadConsole = false;
// Under the question: the irradiance and the suggested time (a hint: the
// field stays empty), then the failing checks when the bench is not ready.
std::vector<std::string> gHintLines;
size_t gFailingFrom = 0;      // gHintLines from here are failing checks

void addFailingCheck(const CheckRow &r)
{
    char value[CHECK_ROW_TEXT_SIZE], bound[CHECK_ROW_TEXT_SIZE], line[4 * CHECK_ROW_TEXT_SIZE];
    formatCheckValue(r, value);
    formatCheckBound(r, bound, translate);
    if (r.measured)
        std::snprintf(line, sizeof line, "%s %s (%s %s) %s", _(r.name), value, _(NEEDS_WORD), bound,
                      _(checkVerdictText(r)));
    else
        std::snprintf(line, sizeof line, "%s (%s) %s", _(r.name), bound, _(checkVerdictText(r)));
    gHintLines.push_back(line);
}

void prepareHint()
{
    const ExposureHint hint = exposureHint(recommendedExposure());
    char irradiance[160], suggestion[160];
    formatExposureHint(hint, irradiance, suggestion, sizeof irradiance, true);
    gHintLines.assign(1, irradiance);
    if (suggestion[0])
        gHintLines.push_back(suggestion);
    gFailingFrom = gHintLines.size();
    if (!hint.ready && hint.rowCount > 0) {
        gHintLines.push_back(_(NOT_READY_HEADING));
        for (int i = 0; i < hint.rowCount; i++)
            if (!hint.rows[i].ok)
                addFailingCheck(hint.rows[i]);
    }
    // Scripts read what the prompt says.
    for (const std::string &line : gHintLines)
        debugPrint("exposure prompt: %s\n", line.c_str());
}

void promptSize(float, float *width, float *height)
{
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    const float frame = font->FontSize + style.FramePadding.y * 2.0f;
    float text = font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, _(PROMPT_TEXT)).x;
    for (const std::string &line : gHintLines)
        text = std::max(text, font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, line.c_str()).x);
    *width = std::max({text + 2.0f, scaledPixels(FIELD_WIDTH), 2.0f * scaledPixels(BUTTON_WIDTH) + style.ItemSpacing.x});
    const float hint = static_cast<float>(gHintLines.size()) * (font->FontSize + style.ItemSpacing.y);
    *height = 2.0f * font->FontSize + 4.0f * style.ItemSpacing.y + 2.0f * frame + hint;
}

bool drawPrompt(bool firstFrame)
{
    ImGui::TextUnformatted(_(PROMPT_TEXT));
    for (size_t i = 0; i < gHintLines.size(); i++) {
        if (i >= gFailingFrom)
            ImGui::TextColored(FAILING_COLOUR, "%s", gHintLines[i].c_str());
        else
            ImGui::TextUnformatted(gHintLines[i].c_str());
    }
    centreNextItem(scaledPixels(FIELD_WIDTH));
    if (firstFrame || !ImGui::IsAnyItemActive())
        ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(scaledPixels(FIELD_WIDTH));
    bool ok = ImGui::InputText("##seconds", gField, sizeof gField, ImGuiInputTextFlags_EnterReturnsTrue);
    // The line under the field: why the last answer was refused.
    ImGui::TextColored(FAILING_COLOUR, "%s", gRefused ? _(REFUSAL_TEXT) : "");
    const float buttons = 2.0f * scaledPixels(BUTTON_WIDTH) + ImGui::GetStyle().ItemSpacing.x;
    centreNextItem(buttons);
    ok |= ImGui::Button(_(OK_TEXT), ImVec2(scaledPixels(BUTTON_WIDTH), 0.0f));
    if (ok) {
        // The console's check, here before the answer is given: the trainee
        // corrects it in place instead of pressing "Shatter On" again.
        double seconds = 0;
        gRefused = !parseExposureTime(gField, seconds);
        if (!gRefused)
            gEnd = PROMPT_OK;
    }
    ImGui::SameLine();
    if (ImGui::Button(_(CANCEL_TEXT), ImVec2(scaledPixels(BUTTON_WIDTH), 0.0f)))
        gEnd = PROMPT_CANCEL;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
        gEnd = PROMPT_CANCEL;
    return gEnd != PROMPT_OPEN;
}

// A non-blank line typed on the terminal while the dialog is open.
bool pollConsole()
{
    if (!gReadConsole)
        return false;
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    // The zero timeout keeps the dialog drawing while nobody types. Reading single bytes straight
    // from the descriptor leaves whatever follows the newline for the next reader; an unfinished
    // line waits in gConsoleLine for a later call.
    while (poll(&in, 1, 0) > 0) {
        char c;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0) {
            gEnd = PROMPT_CONSOLE_ENDED;
            return true;
        }
        if (c != '\n') {
            gConsoleLine += c;
            continue;
        }
        // A blank line is dropped and reading goes on: an empty line, then "12", gives "12".
        // Unlike the field's text, the line is not parsed here.
        if (!isBlankAnswer(gConsoleLine)) {
            gEnd = PROMPT_CONSOLE;
            return true;
        }
        gConsoleLine.clear();
    }
    return false;
}

const ModalDialog PROMPT_DIALOG = {promptSize, drawPrompt, pollConsole, true, CANCEL_TEXT};

ExposureAnswer windowAnswer(std::string &answer)
{
    if (isBatchMode() || !canRunModalDialog())
        return readConsoleAnswer(answer);
    gField[0] = '\0';
    gEnd = PROMPT_OPEN;
    gRefused = false;
    gConsoleLine.clear();
    gReadConsole = isatty(STDIN_FILENO) != 0;
    prepareHint();
    runModalDialog(PROMPT_DIALOG, PROMPT_CAPTION);
    switch (gEnd) {
    case PROMPT_OK:
        answer = gField;
        return ANSWER_GIVEN;
    case PROMPT_CONSOLE:
        answer = gConsoleLine;
        return ANSWER_GIVEN;
    case PROMPT_CONSOLE_ENDED:
        return ANSWER_INPUT_ENDED;
    case PROMPT_OPEN:
    case PROMPT_CANCEL:
        break;
    }
    return ANSWER_CANCELLED;
}

//-----------------------------------------------------------------------------
// [SECTION] the status strip
//-----------------------------------------------------------------------------

char gStatus[96];
int gStatusKind = 0;
bool gShowsExposing = false;   // the laser button reads LASER_EXPOSING_NAME
// Where "Stop exposure" was drawn, in pixels of the main window: the strip
// takes no input of its own, the window's mouse dispatch asks here.
ImVec2 gStopMin, gStopMax;
bool gStopShown = false;

}  // namespace

void installExposurePrompt()
{
    setExposureAnswerReader(windowAnswer);
}

bool updateExposureStatus()
{
    // Not translated here: scripts read this text, and the drawing translates for itself. A 10 s
    // exposure begun at 100.0 reads "exposing: 3.2 / 10.0 s" at 103.2, and stays at 10.0 however
    // late the frame comes.
    char status[sizeof gStatus] = "";
    int kind = 0;   // idle, waiting for the laser, counting down
    if (exposing && exposureTime > 0) {
        kind = 2;
        std::snprintf(status, sizeof status, PROGRESS_FORMAT, std::min(exposureNow - exposureStart, exposureTime),
                      exposureTime);
    } else if (shutterRequested && !exposing && laserOn) {
        kind = 1;
        std::snprintf(status, sizeof status, "%s", WAIT_FOR_LASER_TEXT);
    }
    const bool changed = std::strcmp(status, gStatus) != 0;
    std::strcpy(gStatus, status);
    // Scripts hear of each new state; the countdown's steps are on the console.
    if (kind != gStatusKind)
        debugPrint("exposure status \"%s\"\n", gStatus);
    gStatusKind = kind;

    // The button names the laser's state; the exposure switches the laser
    // itself, so the name follows it here.
    const bool exposingNow = exposing && exposureTime > 0;
    // The name is set only when an exposure begins or ends, and is left alone in between. A new
    // name asks for a frame even if the strip's text is the same.
    if (exposingNow == gShowsExposing)
        return changed;
    gShowsExposing = exposingNow;
    buttonSetName(laserButton, exposingNow ? LASER_EXPOSING_NAME : (laserOn ? N_("Laser ON") : N_("Laser OFF")));
    return true;
}

void drawExposureStatus(float x, float y, float sceneWidth)
{
    gStopShown = gStopShown && exposing && exposureTime > 0;
    if (gStatus[0] == '\0')
        return;
    const float margin = scaledPixels(8.0f);
    const float width = std::min(scaledPixels(360.0f), sceneWidth - 2.0f * margin);
    ImGui::SetNextWindowPos(ImVec2(x + (sceneWidth - width) * 0.5f, y + margin));
    ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.85f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin("##exposureStatus", nullptr, flags);
    if (exposing && exposureTime > 0) {
        const float done = static_cast<float>(std::min(1.0, (exposureNow - exposureStart) / exposureTime));
        char shown[sizeof gStatus * 2];
        std::snprintf(shown, sizeof shown, _(PROGRESS_FORMAT), std::min(exposureNow - exposureStart, exposureTime),
                      exposureTime);
        ImGui::ProgressBar(done, ImVec2(-1.0f, 0.0f), shown);
        centreNextItem(scaledPixels(STOP_BUTTON_WIDTH));
        ImGui::Button(_(STOP_TEXT), ImVec2(scaledPixels(STOP_BUTTON_WIDTH), 0.0f));
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        if (!gStopShown || min.x != gStopMin.x || min.y != gStopMin.y)
            debugPrint("exposure status button \"%s\" at (%d, %d) size (%d, %d)\n", STOP_TEXT,
                       static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(max.x - min.x),
                       static_cast<int>(max.y - min.y));
        gStopMin = min;
        gStopMax = max;
        gStopShown = true;
    } else {
        ImGui::TextUnformatted(_(gStatus));
    }
    ImGui::End();
}

const char *exposureStatusText()
{
    return gStatus;
}

bool exposureStopButtonAt(int x, int y)
{
    if (!gStopShown || !exposing || !(exposureTime > 0))
        return false;
    return x >= gStopMin.x && x < gStopMax.x && y >= gStopMin.y && y < gStopMax.y;
}

void resetExposurePrompt()
{
    gField[0] = '\0';
    gEnd = PROMPT_OPEN;
    gRefused = false;
    gConsoleLine.clear();
    gReadConsole = false;
    gHintLines.clear();
    gFailingFrom = 0;
    gStatus[0] = '\0';
    gStatusKind = 0;
    gShowsExposing = false;
    gStopMin = gStopMax = ImVec2();
    gStopShown = false;
    setExposureAnswerReader(nullptr);
}
