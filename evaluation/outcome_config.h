#pragma once
// [Exposure] of the configuration file (the same file as the guide's,
// "G:\\Opticora.ini"):
//
//   [Exposure]
//   UnderBelow=0.7        fraction of the recommended dose, > 0
//   OverAbove=1.4         fraction, above UnderBelow
//   CoherenceLength=200 100 50   mm for the red, green and blue laser, each > 0
//
// A missing file, section or key keeps the start value; a value that is not
// a number in its range keeps it too, with a line on standard error naming
// the key.

// Reads the settings into gExposureSettings. Returns the number of values
// that were present but refused.
int loadExposureConfig(const char *path);
