#pragma once
// Recording what the camera sees: every frame as the tracking step got it,
// before anything is drawn on it, and each frame's time. NAME.mkv is lossless
// (FFV1 in Matroska), NAME.avi Motion-JPEG at quality 100. The times go to
// NAME.times beside it, milliseconds since the first frame, one a line,
// flushed every second; the file source replays such a recording at its
// recorded pace. A write that fails (the times, the file size limit, a disk
// all but full) stops the recording and says what the file really holds.

#include "ar/marker_info.h"

#include <string>

// The recording asked for on the command line ("" for none).
extern std::string gRecordVideoPath;

// 0, or -1 after printing why (another name ending, a file that cannot be written).
int arVideoRecordStart(const char *path, int width, int height, double rate);
// A frame (BGR, top row first, the started size) grabbed at ms (any clock).
// Stops the recording, saying why, when the writing fails.
void arVideoRecordFrame(const ARUint8 *image, long ms);
// Closes the files; prints what was written. Nothing when none is open.
void arVideoRecordStop();
int arVideoRecording();

// NAME.times of a recording NAME.
std::string arVideoTimesPath(const std::string &videoPath);
