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

// Writes masterFringes to path through a temporary file beside it
// (".Fringes.txt.tmp", one name per target) and a rename, so a crash never
// leaves a half-written or lost file, nor temporary files piling up. An
// existing file keeps its mode; one the user may not write is refused. When
// it cannot be written: the console message, the old file untouched, false.
bool writeFringeFile(const char *path = FRINGE_FILE);

// Called after every write with its path and whether it succeeded (the
// trainer logs it); null: none.
void setFringeFileWrittenHook(void (*hook)(const char *path, bool ok));

// Reads the two spacings into masterFringes and echoes each label and value
// on the console. Labels are not compared; the third pair is ignored. Numbers
// are read as a stream reads them ("9805.56abc" gives 9805.56, "abc" is the
// next word); a value that cannot be read leaves its field (and the rest)
// unchanged. Only the first 4 KiB are read; a word longer than 512 bytes makes
// the file bad (one line, nothing changed, false). A file that cannot be
// opened, or is no regular file: the console message, false.
bool readFringeFile(const char *path = FRINGE_FILE);

// Tests: gFringeFileOut back to FRINGE_FILE.
void resetFringeFile();
