/*
 * Queues GLUT's mouse and key events and feeds them to ImGui frame by frame. The input functions
 * turn each event into an InputEvent and push it into a ring; inputApply, called before the ImGui
 * frame starts, takes them out in order and sets them in the current context's io. It stops before
 * a second change of the same button or key, because ImGui sees only the state a frame starts with
 * and would miss a quick press and release.
 */
#include "panel/imgui_glut_input.h"

#include <GL/freeglut.h>
#include <imgui.h>
#include <cstdio>

namespace {

const int MOUSE_BUTTONS = 3;
const int KEY_CODES = 512;   // size of io.KeysDown in this ImGui
// Special keys take 256-511, above the character codes 0-255, so the two cannot collide in
// KeysDown.
const int SPECIAL_KEY_BASE = 256;
const float OUTSIDE = -100000.0f;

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
    // A move is merged only into a move directly before it: a click in between keeps its place and
    // its own position. This comes before the full test, so the newest move can still be updated
    // in a full queue.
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

// GLUT gives Ctrl+A .. Ctrl+Z as 1 .. 26 and letters in either case; the
// shortcuts look for the upper-case letter, so set every form.
void setKey(ImGuiIO &io, int code, bool down)
{
    io.KeysDown[code] = down;
    // Ctrl+C, code 3, sets 3 - 1 + 'a' = 'c' and likewise 'C', besides 3 itself.
    if (code >= 1 && code <= 26) {
        io.KeysDown[code - 1 + 'a'] = down;
        io.KeysDown[code - 1 + 'A'] = down;
    } else if (code >= 'a' && code <= 'z') {
        io.KeysDown[code - 'a' + 'A'] = down;
    } else if (code >= 'A' && code <= 'Z') {
        io.KeysDown[code - 'A' + 'a'] = down;
    }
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
        // Text comes from presses only, and only for codes 32-126 here and 160-255 below. Ctrl+C
        // arrives as 3 and so types nothing, though setKey still marks the key.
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
    // The code becomes an index into KeysDown and must stay under 512, so 255 is the last key
    // taken.
    if (key < 0 || SPECIAL_KEY_BASE + key >= KEY_CODES)
        return;
    push(input, {INPUT_KEY, down, SPECIAL_KEY_BASE + key, 0.0f, 0.0f, modifiers});
}

void inputClickOutside(ImGuiGlutInput &input)
{
    // A left click far from any window, so that an active text field lets go of the keyboard.
    // Press and release change the same button, so they need two calls of inputApply.
    push(input, {INPUT_MOUSE_BUTTON, true, 0, OUTSIDE, OUTSIDE, 0});
    push(input, {INPUT_MOUSE_BUTTON, false, 0, OUTSIDE, OUTSIDE, 0});
}

bool inputApply(ImGuiGlutInput &input)
{
    ImGuiIO &io = ImGui::GetIO();
    bool buttonChanged[MOUSE_BUTTONS] = {};
    bool keyChanged[KEY_CODES] = {};
    while (input.m_count > 0) {
        const InputEvent &event = input.m_events[input.m_first];
        if (event.kind == INPUT_MOUSE_BUTTON) {
            // Down, up, down of one button takes three calls: each applies one change and leaves
            // the next at the head with everything behind it, so the order is kept.
            if (buttonChanged[event.code])
                break;
            buttonChanged[event.code] = true;
        } else if (event.kind == INPUT_KEY) {
            if (keyChanged[event.code])
                break;
            keyChanged[event.code] = true;
        }
        applyEvent(io, event);
        if (event.kind != INPUT_MOUSE_MOVE) { char b[128]; snprintf(b, sizeof b, "TRACE apply kind=%d down=%d code=%d mods=%d\n", event.kind, event.down, event.code, event.modifiers); fputs(b, stderr); }
        input.m_first = (input.m_first + 1) % INPUT_QUEUE_SIZE;
        --input.m_count;
    }
    fputs("TRACE frame\n", stderr);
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
