#pragma once
// The words of the training log, shared by the writer and its readers (the
// instructor's report): event names, and the names it gives methods, layouts,
// components and keys.

// Event names, in the order a run meets them.
extern const char *const EVENT_START;          // version, video, camera, method, checks, layout, laser
extern const char *const EVENT_METHOD;         // method, name, checks (the four names)
extern const char *const EVENT_LAYOUT;         // layout, name
extern const char *const EVENT_BENCH;          // video {source, name}: another bench filmed
extern const char *const EVENT_CHECK;          // method, check, ok, name, value, unit, bound, low, high
extern const char *const EVENT_READY;          // method, ready, setup
extern const char *const EVENT_LASER;          // on
extern const char *const EVENT_SHUTTER;        // laser (a request waits while the laser is on)
extern const char *const EVENT_EXPOSURE_TIME;  // method, seconds
extern const char *const EVENT_RESULTS;        // method, seconds, exposure, text, setup; stopped, outcome, replay
extern const char *const EVENT_FRINGE_FILE;    // action "write" or "read", path, ok, fringes
extern const char *const EVENT_VOICE;          // cue, text
extern const char *const EVENT_KEY;            // key, action
extern const char *const EVENT_EXIT;           // method, setup

const int TRAINING_METHOD_COUNT = 3;

// "Denisyuk", "Fresnel", "Transfer"; "" outside 0-2.
const char *methodName(int method);

// The reference layout a run follows: "none" (the markers) for 0, else the
// method name of layout - 1.
const char *layoutName(int layout);

