#pragma once
// Video capture with the calls the trainer makes: open a source named by a
// video configuration (video/video_config.h), start, take the newest frame without
// waiting, stop, close.
//
// Frames: BGR, 3 bytes per pixel, tightly packed, top row first, left to right
// (AR_VIDEO_PIX_SIZE bytes a pixel) - the format arDetectMarker and
// arglDispImage take. A frame returned by arVideoGetImage belongs to this layer
// and stays valid until the next arVideoGetImage, arVideoCapNext,
// arVideoCapStop or arVideoClose.
//
// Sources: "camera" (a V4L2 webcam through OpenCV; a capture thread keeps only
// the newest frame), "file" (a video file, one still image or an image
// sequence, paced at its rate and looping at its end) and "synthetic" (the
// virtual camera rendering a scene file, paced at the scene's rate). One
// source is open at a time.

#include "ar/marker_info.h"

#define AR_VIDEO_PIX_SIZE 3

// 0, or -1 after printing the reason (bad configuration, no such camera or
// file, a source already open).
int arVideoOpen(const char *config);
// 0, -1 when nothing is open.
int arVideoClose();

// Prints the help of the video configuration to standard output. Returns 0.
int arVideoDispOption();

// Frame size of the open source. 0, -1 when nothing is open.
int arVideoInqSize(int *x, int *y);

// What the open source gives: frames of width x height (a camera's or a
// file's own, before any scaling to the configured size), its pixel format
// ("MJPEG", "YUYV", ... for a camera, "" for the other sources) and rate
// (frames/s, 0 when the camera does not tell).
struct ARVideoMode {
    int width, height;
    char format[8];
    double rate;
};
// 0, -1 when nothing is open.
int arVideoInqMode(ARVideoMode *mode);

// Starts delivering frames. 0; -1 when nothing is open or it already runs.
int arVideoCapStart();
// Stops delivering (file and synthetic sources pause and later resume where
// they stopped). 0, -1 when nothing is open.
int arVideoCapStop();
// The frame returned last may be reused. 0, -1 when nothing is open.
int arVideoCapNext();

// The newest frame if one has arrived since the last call, else null (also
// before arVideoCapStart and after a source failed). Never waits for a frame.
ARUint8 *arVideoGetImage();

// Closes the source (if open) and opens it again with the configuration it
// was last opened with, and starts it: a camera plugged in again. The frame
// size must stay. 0, or -1 after printing why (nothing was opened before, the
// source is still missing, another frame size).
int arVideoReopen();

// Closes the source and opens config instead, and starts it: another camera
// chosen while the trainer runs. The frame size must stay; otherwise, or when
// config cannot be opened, the source before is opened again. 0, or -1 after
// printing why.
int arVideoSwitchSource(const char *config);

// The virtual camera's and the file source's pause switch: while on, they
// deliver no frame, as a stalled camera would (it stays on across a reopen).
void arVideoSetPaused(int paused);

// 1 while the open source is the virtual camera ("synthetic"), else 0.
int arVideoIsSynthetic();
// The scene file the virtual camera films, as it was named; "" for another source.
const char *arVideoScenePath();
// Films another scene file from the next frame on, from its time 0, without
// closing the source: a bench rebuilt on the table while the camera runs. The
// configuration's size and rate apply as at open, and the frame size must stay
// (the camera parameters and the window were made for it). 0, or -1 after
// printing the problem (another source, a bad scene file, another frame
// size); the scene filmed before goes on then.
int arVideoSwitchScene(const char *scenePath);

// The virtual camera's frame (its timeline's index) shown last, 0 before the
// first; -1 for another source.
long arVideoSceneFrame();
// The number of the frame arVideoGetImage returned last: 0 before the first,
// one more with each frame handed out, never the same for two frames (also
// across a reopen or another source). A redraw with the serial of the frame
// drawn last shows nothing new (ar/gl.h's arglDispImageFrame uploads once).
long arVideoFrameSerial();

// 1 when the source's pictures are turned upside down (the configuration's flipV).
int arVideoFlipV();

// Closes any source and puts every global back to its start value (tests).
void arVideoReset();
