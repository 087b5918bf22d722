#pragma once
// "Fringes.txt": the master hologram's two fringe spacings and image angle,
// written after a Fresnel exposure and read back by key l, in this run or a
// later one. Six lines: a label, then its value (printf %g), three times.

#include <string>

#include "evaluation/fringes.h"

extern const char *const FRINGE_FILE;  // "Fringes.txt", in the working directory

// Where a Fresnel exposure writes the file; null writes none (the headless
// evaluator without --fringes-out). Starts as FRINGE_FILE.
extern const char *gFringeFileOut;

// The six lines for r's spacings and image angle.
std::string formatFringeFile(const FringeRecord &r);

// Writes masterFringes to path through a temporary file beside it and a
// rename, so a crash never leaves a half-written or lost file. When it cannot
// be written: the console message, the old file untouched, false.
bool writeFringeFile(const char *path = FRINGE_FILE);

// Reads the two spacings into masterFringes and echoes each label and value
// on the console. Labels may be of any length and are not compared; the third
// pair is ignored. A value that is not a number leaves its field (and the
// rest) unchanged. A file that cannot be opened: the console message, false.
bool readFringeFile(const char *path = FRINGE_FILE);

// Tests: gFringeFileOut back to FRINGE_FILE.
void resetFringeFile();
