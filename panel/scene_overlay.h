#pragma once
// The window's own texts over the scene, drawn with Dear ImGui in the main
// window's GL context at the end of each frame: the exposure's status, the
// voice captions and the help overlay, and beneath them, in a language
// other than English, the scene's texts (render/scene_text.h). They take no
// input.

// Once, with the main window current, after the panel is built; from then
// on the overlay draws the scene's texts whenever a catalogue is in use.
void initSceneOverlay();

// Draws the overlays over the scene area (the current GL viewport);
// restores the viewport and the GL state it found.
void drawSceneOverlay();

// Whether each of the overlay's fonts has a glyph of its own (no fallback)
// for every character of text.
bool sceneOverlayHasGlyphs(const char *text);
