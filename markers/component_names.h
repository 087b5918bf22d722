#pragma once
// Names the console reports print for a marker index. Several entries do not
// name the component of the same marker index (1, 2 and 7 to 14); reports
// print them all the same.

#include "markers/marker_table.h"

extern const char *const componentNames[MARKER_COUNT];
