#pragma once
// How many threads OpenCV's own calls take in the trainer (its start-up and
// the tests that run its frames set it the same way).

// OpenCV's per-frame calls in the trainer (corner refinement, a marker's
// inside warped, colour conversions of a camera's frames) are each too small
// to share: the pool's workers (TBB in Debian's OpenCV) yielded in a loop
// between them, 34 % of all CPU at 640x480 unpaced. On one thread, measured
// side by side with bench/trainer/opencv_threads.sh (600 frames unpaced, the
// median of 5 runs; frames/s and ms of CPU per frame):
//   all 15 cores: pool ... -> one ...
//   2 cores:      pool ... -> one ...
// The virtual camera's bands have a pool of their own that sleeps.
const int OPENCV_THREADS = 1;

void useOpenCvThreads();
