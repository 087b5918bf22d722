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

// The layout file's names, for writing a section: the section of method
// (0..2; null for another), and the key of element n (3..24) for value k
// (0 x, 1 y, 2 z, 3 facing), UTF-8, into key (at least 64 bytes).
const char *layoutSectionName(int method);
void layoutKeyName(int n, int k, char *key, int size);
