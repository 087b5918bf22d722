#pragma once
// The tracking step, run on every idle turn: newest frame, detection, the best
// detection per marker entry, its pose, then a redisplay request.
//
// It stays free of window code: what it needs of the window and of the
// console reports comes through hooks that start-up installs (a null hook is
// skipped).

#include "ar/marker_info.h"

struct TrackingHooks {
    void (*pollJoystick)();          // once per turn
    void (*postRedisplay)();         // after each processed frame
    void (*printDetectedMarkers)();  // while flgF1 is on
    void (*cleanup)();               // shutdown before exiting on a detection failure
};

void setTrackingHooks(const TrackingHooks &hooks);

void trackFrame();

// The part of a turn after detection, on one frame's accepted detections:
// every entry's visibility afresh, its best detection and its pose. The
// benchmarks run it on frames they render.
void trackDetections(const ARMarkerInfo *info, int count);
