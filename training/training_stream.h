#pragma once
// The training run as events. From frame to frame it compares what the core
// left behind with the frame before and publishes the changes: method and
// layout, each check's verdict and readiness (transitions only, never while an
// exposure counts down, when the checks do not run), the laser, shutter
// requests, the exposure time entered and each exposure's results. app/ adds
// what happens between frames as it happens: start, keys, voice cues, the
// fringe file, exit. No I/O: the events go to the listeners of
// training_event.h.

#include <nlohmann/json.hpp>

struct TrainingStart {
    const char *version;
    const char *videoSource;  // "synthetic", "camera" or "file"
    const char *videoName;    // the scene file, the device or the video file
    const char *cameraFile;   // camera parameter file
};

// The first event; what the stream compares the first frame with is taken
// from the core as it is now.
void trainingStart(const TrainingStart &start);

// The camera now films another bench (a scene chosen in the Bench list):
// source as in TrainingStart, name the scene file.
void trainingBench(const char *source, const char *name);

// Before the frame's fixed order: takes up requests made since the last frame
// (a shutter request may be answered by the same frame's prompt).
void trainingFrameBegin();

// After the frame's fixed order: everything that changed in the frame.
void trainingFrameEnd();

// A key of the keyboard commands that changes something, before it acts,
// with what it does in words. F1-F12 by number.
void trainingKey(unsigned char key, const char *action);
void trainingFunctionKey(int number);

// A voice cue that started playing, with its file in the system's path form.
void trainingVoiceCue(int cue, const char *file);

// The fringe file was written (after a Fresnel exposure) or read (key l).
// Published after the frame's results, so the log reads in cause order.
void trainingFringeFile(bool written, const char *path, bool ok);

// The PNG of the replay picture of the exposure ending in this frame, for
// its results event (bytes; written there in base64).
void trainingReplayPicture(const std::string &png);

// An exposure's outcome for the log and the live view: the verdict, its
// line, one line per factor and the figures behind them.
struct ExposureOutcome;
nlohmann::ordered_json trainingOutcome(const ExposureOutcome &outcome);

// A check row as the log and the live view write it: name, the value (null
// when nothing was measured), unit, bound ("between", "below", "outside"),
// low, high, absolute, the verdict (ok) and the texts a page shows
// (valueText, boundText, verdict, text).
struct CheckRow;
nlohmann::ordered_json trainingCheckRow(const CheckRow &row);

// The last event: the set-up as the run ends.
void trainingExit();

// The bench now: each placed element (type, name, position, facing), both
// beams as traced (vertices with the elements met, widths and spreads, then
// the head), plate, object and, in Transfer, the reconstructed image.
nlohmann::ordered_json trainingSetup();

// Tests: nothing observed, nothing pending.
void resetTrainingStream();
