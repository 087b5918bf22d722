#pragma once
// The virtual camera's bands of rows, made side by side on threads of its own.
// Its workers sleep between frames: a pool that spins after each call (OpenCV's)
// costs a 30 frames/s trainer more CPU than the parallel bands save, and the
// trainer runs OpenCV on one thread.

// Runs work(band, context) once for every band 0 .. bands-1, the caller's
// thread among the workers, and returns when all are done. The workers start
// on the first call (as many as the machine has cores, less the caller's,
// and no more than bands - 1). Allocates nothing after the first call.
void vcamRunBands(int bands, void (*work)(int band, void *context), void *context);
