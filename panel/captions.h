#pragma once
// Captions for the voice: each cue, when it starts, shows its sentence over
// the bottom of the scene for a few seconds, in Japanese with an English
// line below. Without a sound card the captions are the advice.

struct ImFont;
struct ImFontGlyphRangesBuilder;

// Once per frame: a cue started since the last call shows its caption
// (the newest when several started). Returns true while a caption shows.
bool updateCaptions();

// Draws the shown caption into the current ImGui frame, across the bottom of
// the scene area (x, y, width, height), in font (the default when null).
void drawCaptions(float x, float y, float width, float height, ImFont *font);

// The Japanese sentence and the English line of cue 0-11 ("" for others).
const char *captionJapanese(int cue);
const char *captionEnglish(int cue);

// Every character a caption can show, for a font built with just those.
void addCaptionGlyphs(ImFontGlyphRangesBuilder &builder);

// Tests: no caption, nothing started yet.
void resetCaptions();
