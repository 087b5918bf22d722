#pragma once
// The panel's "Bench" list: while the video source is the virtual camera, the
// benches it can film (video/scene_list.h); choosing one films it from the next
// frame on. Not drawn for a webcam or a video file.

// Draws the list as a row of the panel column; true when a bench was
// chosen (the switch runs after the frame, with the panel's callbacks).
bool drawBenchList();

// Panel callback: films bench id of the list.
void onBenchScene(int id);
