#pragma once
// The instructors' reference layouts: one INI section per hologram method with
// x, y, z and facing of elements 3..24. The file is kept parsed and read again
// on the first call after it changed, so an edit shows on the next frame. A
// missing file, section or key reads as 0.0.

// Method 0 Denisyuk, 1 Fresnel, 2 Transfer; any other value reads nothing.
void loadReferenceLayout(int method);

// The layout file: the fixed path "G:\\HolographyData.ini" (mapped to
// Data/HolographyData.ini); the headless evaluator's --layout points it elsewhere.
extern const char *referenceLayoutPath;

// How many of the method's keys the layout file holds with a number, of
// expected, and the method's section: for a tool to name a file that reads
// as zeros (empty, cut short, not a layout). 0 for any other method.
int referenceLayoutKeysFound(int method, int *expected, const char **section);
