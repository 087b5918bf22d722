#pragma once
// The window's own texts over the scene, drawn with Dear ImGui in the main
// window's GL context at the end of each frame: the exposure's status, the
// voice captions and the help overlay. They take no input.

// Once, with the main window current, after the panel is built.
void initSceneOverlay();

// Draws the overlays over the scene area (the current GL viewport);
// restores the viewport and the GL state it found.
void drawSceneOverlay();
