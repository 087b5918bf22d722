// GLUT input for one Dear ImGui context, queued and handed over before its frame.
//
// [SECTION] Events - the queue, modifiers and keys handed to ImGui
// [SECTION] Queueing GLUT input
// [SECTION] Handing over

#include "panel/input_queue.h"

#include <GL/freeglut.h>
#include <imgui.h>

//-----------------------------------------------------------------------------
// [SECTION] Events
//-----------------------------------------------------------------------------

namespace {

const int MOUSE_BUTTONS = 3;       // GLUT's left, middle and right
const int KEY_CODES = 512;         // size of io.KeysDown in this ImGui
const int SPECIAL_KEY_BASE = 256;  // GLUT special keys come after the 256 characters
const float OUTSIDE = -100000.0f;  // a mouse place off any window, for a click that must hit nothing

int mouseButtonIndex(int glutButton)
{
    switch (glutButton) {
    case GLUT_LEFT_BUTTON:
        return 0;
    case GLUT_RIGHT_BUTTON:
        return 1;
    case GLUT_MIDDLE_BUTTON:
        return 2;
    default:
        return -1;
    }
}

void push(ImGuiGlutInput &input, const InputEvent &event)
{
    if (input.m_count > 0 && event.kind == INPUT_MOUSE_MOVE) {
        // Only the newest position of a run of moves matters.
        InputEvent &last = input.m_events[(input.m_first + input.m_count - 1) % INPUT_QUEUE_SIZE];
        if (last.kind == INPUT_MOUSE_MOVE) {
            last = event;
            return;
        }
    }
    if (input.m_count == INPUT_QUEUE_SIZE) {
        // Never reached at any real typing speed; keep the older events.
        return;
    }
    input.m_events[(input.m_first + input.m_count) % INPUT_QUEUE_SIZE] = event;
    ++input.m_count;
}

void applyModifiers(ImGuiIO &io, int modifiers)
{
    io.KeyCtrl = (modifiers & GLUT_ACTIVE_CTRL) != 0;
    io.KeyShift = (modifiers & GLUT_ACTIVE_SHIFT) != 0;
    io.KeyAlt = (modifiers & GLUT_ACTIVE_ALT) != 0;
}

// GLUT gives Ctrl+A .. Ctrl+Z as 1 .. 26 and letters in either case (the
// release of Ctrl+A comes as a plain 'a' when Ctrl is let go first); the
// shortcuts look for the upper-case letter. So a letter key sets and clears
// all three forms. Returns how many io.KeysDown indices it put in forms.
int keyForms(int code, int forms[3])
{
    int letter = -1;   // 0 for a/A/Ctrl+A ... 25 for z/Z/Ctrl+Z
    if (code >= 1 && code <= 26)
        letter = code - 1;
    else if (code >= 'a' && code <= 'z')
        letter = code - 'a';
    else if (code >= 'A' && code <= 'Z')
        letter = code - 'A';
    if (letter < 0) {
        forms[0] = code;
        return 1;
    }
    forms[0] = 1 + letter;
    forms[1] = 'a' + letter;
    forms[2] = 'A' + letter;
    return 3;
}

// A letter pressed without Ctrl is no control code: Ctrl+H, Ctrl+I and
// Ctrl+M are the codes ImGui maps Backspace, Tab and Enter to, so typing h, i
// or m into a text field would otherwise rub out, jump or end the edit.
void setKey(ImGuiIO &io, int code, bool down)
{
    int forms[3];
    int count = keyForms(code, forms);
    const bool plainLetter = code > 26 && count == 3;
    for (int i = down && plainLetter ? 1 : 0; i < count; ++i)
        io.KeysDown[forms[i]] = down;
}

void applyEvent(ImGuiIO &io, const InputEvent &event)
{
    switch (event.kind) {
    case INPUT_MOUSE_MOVE:
        io.MousePos = ImVec2(event.x, event.y);
        break;
    case INPUT_WHEEL:
        io.MousePos = ImVec2(event.x, event.y);
        io.MouseWheel += static_cast<float>(event.code);
        break;
    case INPUT_MOUSE_BUTTON:
        io.MousePos = ImVec2(event.x, event.y);
        io.MouseDown[event.code] = event.down;
        applyModifiers(io, event.modifiers);
        break;
    case INPUT_KEY:
        if (event.down && event.code >= 32 && event.code < 127)
            io.AddInputCharacter(static_cast<unsigned int>(event.code));
        else if (event.down && event.code >= 160 && event.code < SPECIAL_KEY_BASE)
            io.AddInputCharacter(static_cast<unsigned int>(event.code));   // Latin-1
        setKey(io, event.code, event.down);
        applyModifiers(io, event.modifiers);
        break;
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Queueing GLUT input
//-----------------------------------------------------------------------------

void inputMouseButton(ImGuiGlutInput &input, int glutButton, int state, int x, int y, int modifiers)
{
    int button = mouseButtonIndex(glutButton);
    if (button < 0)
        return;
    push(input, {INPUT_MOUSE_BUTTON, state == GLUT_DOWN, button, static_cast<float>(x), static_cast<float>(y),
                 modifiers});
}

void inputMouseMove(ImGuiGlutInput &input, int x, int y)
{
    push(input, {INPUT_MOUSE_MOVE, false, 0, static_cast<float>(x), static_cast<float>(y), 0});
}

void inputWheel(ImGuiGlutInput &input, int direction, int x, int y)
{
    push(input, {INPUT_WHEEL, false, direction > 0 ? 1 : -1, static_cast<float>(x), static_cast<float>(y), 0});
}

void inputKey(ImGuiGlutInput &input, unsigned char key, bool down, int modifiers)
{
    push(input, {INPUT_KEY, down, key, 0.0f, 0.0f, modifiers});
}

void inputSpecialKey(ImGuiGlutInput &input, int key, bool down, int modifiers)
{
    if (key < 0 || SPECIAL_KEY_BASE + key >= KEY_CODES)
        return;
    push(input, {INPUT_KEY, down, SPECIAL_KEY_BASE + key, 0.0f, 0.0f, modifiers});
}

void inputClickOutside(ImGuiGlutInput &input)
{
    push(input, {INPUT_MOUSE_BUTTON, true, 0, OUTSIDE, OUTSIDE, 0});
    push(input, {INPUT_MOUSE_BUTTON, false, 0, OUTSIDE, OUTSIDE, 0});
}

//-----------------------------------------------------------------------------
// [SECTION] Handing over
//-----------------------------------------------------------------------------

// A frame must see each button, each key in all its forms and the modifier
// keys in one state: a second change of any of them waits for the next frame
// (Shift or Ctrl released before the letter is the usual case).
bool inputApply(ImGuiGlutInput &input)
{
    ImGuiIO &io = ImGui::GetIO();
    bool buttonChanged[MOUSE_BUTTONS] = {};
    bool keyChanged[KEY_CODES] = {};
    int frameModifiers = -1;   // of the first button or key event of this frame
    while (input.m_count > 0) {
        const InputEvent &event = input.m_events[input.m_first];
        if (event.kind == INPUT_MOUSE_BUTTON || event.kind == INPUT_KEY) {
            if (frameModifiers >= 0 && event.modifiers != frameModifiers)
                break;
            frameModifiers = event.modifiers;
        }
        if (event.kind == INPUT_MOUSE_BUTTON) {
            if (buttonChanged[event.code])
                break;
            buttonChanged[event.code] = true;
        } else if (event.kind == INPUT_KEY) {
            int forms[3];
            int count = keyForms(event.code, forms);
            bool again = false;
            for (int i = 0; i < count; ++i)
                again |= keyChanged[forms[i]];
            if (again)
                break;
            for (int i = 0; i < count; ++i)
                keyChanged[forms[i]] = true;
        }
        applyEvent(io, event);
        input.m_first = (input.m_first + 1) % INPUT_QUEUE_SIZE;
        --input.m_count;
    }
    return input.m_count > 0;
}

bool inputPending(const ImGuiGlutInput &input)
{
    return input.m_count > 0;
}

void inputClear(ImGuiGlutInput &input)
{
    input.m_first = 0;
    input.m_count = 0;
}
