#pragma once
// The guide's settings in the configuration file (an INI file beside the
// reference layouts, "G:\\Opticora.ini" mapped as every data path):
//
//   [SteadyPoses]
//   MinCutoff=0.25        Hz, > 0
//   Beta=0.07             s/mm, >= 0
//   [Table]
//   Area=-420 -330 560 760   x0 y0 x1 y1, mm in the laser marker's frame
//
// A missing file, section or key keeps the start value; a value that is not
// a number in its range keeps it too, with a line on standard error naming
// the key.

extern const char *guideConfigPath;

// Reads the settings into gPoseMinCutoff, gPoseBeta and gTableArea. Returns
// the number of values that were present but refused.
int loadGuideConfig(const char *path);
