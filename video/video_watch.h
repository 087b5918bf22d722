#pragma once
// A video source that stops delivering (a webcam unplugged, a driver stall):
// after VIDEO_LOST_MS without a frame it counts as lost, and from then on it is
// closed and opened again with its configuration once every VIDEO_REOPEN_MS,
// until frames come again. The tracking step reports each turn here; the
// display shows a caption while the source is lost. What a reopen says (the
// camera cannot be opened...) is said at the first attempt and then every
// VIDEO_LOST_SAID_MS with the count of attempts, not once a second.

const long VIDEO_LOST_MS = 2000;
const long VIDEO_REOPEN_MS = 1000;
const long VIDEO_LOST_SAID_MS = 30000;   // a console a trainee can still read while the camera is away

struct VideoWatch {
    long lastFrame = -1;     // ms of the last frame (or of the first turn without one)
    long lastAttempt = -1;   // ms of the last reopen attempt
    int lost = 0;            // 1 from VIDEO_LOST_MS without a frame until the next frame
    int reopenAttempts = 0;  // during this loss
    long lastSaid = -1;      // ms of the last attempt whose lines were shown
};
extern VideoWatch gVideoWatch;

// A frame arrived at now (ms). True when it ends a loss: the caller starts
// its tracking history afresh.
bool videoWatchFrame(long now);
// A turn without a frame at now (ms): marks the loss and reopens when due.
// True when the caption changed and the display should be drawn again.
bool videoWatchIdle(long now);
void videoWatchReset();
