#pragma once
// A Dear ImGui context for one GLUT window's GL context: no settings or log
// files in the working directory, the light look of a desktop dialog, a
// steady text cursor (the windows are redrawn only when something happens),
// DejaVu Sans at 12 px times the UI scale (ImGui's built-in ASCII font when
// fonts-dejavu-core is missing), Japanese from IPA Gothic where asked for,
// and the GLUT key codes. Call with that window current; the new context
// becomes current.

#include "panel/input_queue.h"

struct ImGuiContext;

// FONT_JAPANESE merges the Japanese glyphs into the font (IPA Gothic, for
// boxes and captions); FONT_WITH_CAPTIONS also adds the captions' larger
// font as the atlas's second font.
enum GuiFonts { FONT_LATIN, FONT_JAPANESE, FONT_WITH_CAPTIONS };
const float CAPTION_FONT_SIZE = 18.0f;   // at 100 %
ImGuiContext *createImGuiContext(GuiFonts fonts = FONT_LATIN);

// A window's fonts and, when it has sizes of its own, what it changes in
// ImGui's sizes at 100 % (before the UI scale multiplies them all).
struct ImGuiStyle;
struct GuiLook {
    GuiFonts fonts;
    void (*tighten)(ImGuiStyle &style);   // null: ImGui's own sizes
};
// The look is kept by reference: it must live as long as the context.
ImGuiContext *createImGuiContext(const GuiLook &look);

// Brings the current context to the UI scale (platform/ui_scale.h) when it
// was built at another: a fresh style with the look's sizes scaled, the font
// atlas built again at the scaled pixel sizes (sharp text, not a magnified
// bitmap). The font texture follows on the window's next frame. Needs no GL
// context; beginGuiFrame calls it. True when it rebuilt.
bool scaleGuiContext();

// Starts a frame of context in the current window: makes it current (the one
// that was current goes to *previous), hands it the queued input and sizes it
// to the window. Returns true while input still waits for a later frame.
bool beginGuiFrame(ImGuiContext *context, ImGuiGlutInput &input, ImGuiContext **previous);

// Draws the frame over a clear of the window (with the current clear colour)
// and swaps the window's buffers.
void finishGuiFrame();

// Draws the frame over what the window already holds (no clear, no swap).
void renderGuiFrame();

// A box of white text on dark glass over the scene, placed by the caller
// (SetNextWindowPos and size constraints first); it takes no input and sizes
// itself to its text. endOverlayBox closes it.
void beginOverlayBox(const char *name);
void endOverlayBox();
