#pragma once
// A text cut to a width with "…" where the room is smaller than the text, so
// that a fixed column never lets a changing text spill past its edge; the
// caller shows the full text, as a tooltip, where it was cut.

// Draws text in the current ImGui window, no wider than width pixels (cut at
// a character, never inside one). Returns true when it was cut.
bool fittedText(const char *text, float width);
