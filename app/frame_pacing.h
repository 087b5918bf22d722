#pragma once
// Whether a display turn draws. A drawn frame shows the camera frame, the
// simulation, the panel's settings and the overlays' timers. The scene asks
// for another display turn at the end of every drawn frame; when nothing the
// picture shows has changed since, that turn draws nothing and only waits, so
// a 30 frames/s camera costs 30 drawn frames a second, not as many as the CPU
// gives.
//
// What asks for a frame: a frame the tracking step took (or the lost camera's
// caption changing), input on the scene (keys, buttons, drags), the window's
// size or visibility. What else changes the picture without a camera frame
// (the panel's controls, an exposure counting down, notices that time out,
// the recording mark, a window uncovered) is shown by the next camera frame
// or, while none comes, by a redraw every IDLE_REDRAW_MS.

#include <cstddef>

// While no camera frame comes (capture paused, camera lost) the overlays'
// timers still run; they change at most ten times a second (the exposure's
// tenths), and ten redraws a second cost a third of a 30 frames/s camera.
const long IDLE_REDRAW_MS = 100;

// --unpaced: every display turn draws, as the benchmarks of the frame rate
// need (the turns between camera frames draw no video, as before).
extern bool gDrawUnpaced;

enum FrameReason { FRAME_CAMERA, FRAME_INPUT, FRAME_WINDOW, FRAME_TIMER, FRAME_REASONS };

// Something the picture shows changed: the next display turn draws.
void wantFrameDrawn(FrameReason reason);

// Asked by each display turn at clock now (ms): true when it draws. A true
// answer counts as drawn at now and clears the wishes.
bool frameDrawDue(long now);

// Whether a display turn would draw at now: the loop then asks for one (a
// wish of input or the window, or the timer, comes with no redisplay).
bool frameDrawWaiting(long now);

// The camera frame to draw: the new one when there is one, else a copy of
// the last one drawn (the source's own frame is only valid until the next is
// asked for). Unpaced, only the new one, as every turn drew before.
const unsigned char *frameToDraw(const unsigned char *newFrame, size_t bytes);

// What the frames were drawn for since the start (a frame wished for several
// reasons counts for the first of camera, input, window, timer), and the
// camera frames that a later one replaced before they were drawn.
struct FramePacingCounts {
    long drawn[FRAME_REASONS];
    long cameraFramesUndrawn;
    long inputAfterCameraFrames;   // the most camera frames taken between input and its frame
};
FramePacingCounts framePacingCounts();

// The counts as one line of the debugger output.
void reportFramePacing();

// Tests: nothing wished, never drawn, paced.
void resetFramePacing();
