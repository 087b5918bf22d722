#pragma once
// Shared by the video and virtual camera tests: a scratch directory, files in
// it, and a small scene of real marker designs seen straight from above.
#include "vcam/scene.h"

#include <string>
#include <vector>

// A fresh directory under TMPDIR, removed with everything in it at exit.
std::string scratchDir();
void writeText(const std::string &path, const std::string &text);

// Pattern files of the trainer's markers, in marker-table order of the first few.
extern const char *const kTestPatterns[4];

// Camera 500 mm above (0, 0), image up = +y; no noise, blur or light falloff;
// markers 0..count-1 of kTestPatterns side by side along x, 29.3 mm.
void topViewScene(Scene *scene, int count);

// Mean absolute difference of two byte buffers.
double meanAbsDiff(const unsigned char *a, const unsigned char *b, size_t n);
