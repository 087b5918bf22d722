#pragma once
// GLUT input for one Dear ImGui context, queued and handed to ImGui before
// each frame. ImGui 1.86 sees only the state of a button or key at each new
// frame, so a press and release arriving between two frames (a fast click,
// a quick Enter, Ctrl let go before its letter) would be lost; here each
// button, key and modifier changes at most once per frame and the rest waits
// for the next frame. Nothing is allocated.
// Key codes are those of ImGui's GLUT backend (whose ImGui_ImplGLUT_Init sets
// the key map): GLUT characters, and 256 + GLUT special keys.

const int INPUT_QUEUE_SIZE = 64;  // events between two frames: moves merge, so no typing fills it

enum InputEventKind { INPUT_MOUSE_BUTTON, INPUT_MOUSE_MOVE, INPUT_WHEEL, INPUT_KEY };

struct InputEvent {
    InputEventKind kind;
    bool down;            // button or key pressed (false: released)
    int code;             // mouse button 0-2, key (GLUT character, or 256 + special key), wheel +1/-1
    float x, y;           // pointer position in the window
    int modifiers;        // GLUT_ACTIVE_* when the event arrived
};

struct ImGuiGlutInput {
    InputEvent m_events[INPUT_QUEUE_SIZE];
    int m_first;
    int m_count;
};

// Feed from GLUT callbacks; modifiers from glutGetModifiers() in the callback.
void inputMouseButton(ImGuiGlutInput &input, int glutButton, int state, int x, int y, int modifiers);
void inputMouseMove(ImGuiGlutInput &input, int x, int y);
void inputWheel(ImGuiGlutInput &input, int direction, int x, int y);
void inputKey(ImGuiGlutInput &input, unsigned char key, bool down, int modifiers);
void inputSpecialKey(ImGuiGlutInput &input, int key, bool down, int modifiers);

// A click away from every ImGui window (ends text editing there).
void inputClickOutside(ImGuiGlutInput &input);

// Hands the queued events to the current ImGui context until a button or key
// would change a second time; call before ImGui::NewFrame. Returns true while
// events wait for a later frame.
bool inputApply(ImGuiGlutInput &input);

bool inputPending(const ImGuiGlutInput &input);
void inputClear(ImGuiGlutInput &input);
