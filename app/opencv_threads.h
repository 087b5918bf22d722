#pragma once
// How many threads OpenCV's own calls take in the trainer (its start-up and
// the tests that run its frames set it the same way).

// OpenCV's per-frame calls in the trainer (corner refinement, a marker's
// inside warped, colour conversions of a camera's frames) are each too small
// to share, and its pool's workers (TBB in Debian's OpenCV) yield in a loop
// after each: they took 34 % of all CPU at 640x480 unpaced while the virtual
// camera and the labelling ran on that pool. Those two no longer call it, and
// a pool gains nothing left. bench/trainer/frame_cost.sh (600 frames unpaced,
// median of 5, each pool against one thread in one run, a loaded 15 cores):
//                              frames/s           ms of CPU a frame
//   OpenCV's pool, 2 cores     105.5 -> 105.9     10.25 -> 9.87
//   OpenCV's pool, all cores   151.8 -> 150.4     14.12 -> 14.20
//   2 threads, 2 cores         126.4 -> 120.6     11.27 -> 10.58
//   2 threads, all cores       155.5 -> 152.9     15.62 -> 15.72
// One thread keeps the rate within 0.95 of a pool for less or equal CPU.
// Against the build before (the pool for everything): 2 cores 110.2 -> 128.0
// frames/s, 11.78 -> 11.20 ms; all cores 107.1 -> 116.1, 16.25 -> 14.47 ms.
// The virtual camera's bands have a pool of their own that sleeps.
const int OPENCV_THREADS = 1;

void useOpenCvThreads();
