#pragma once
// The bench on the table as an instructor's reference layout: its places
// written into one method's section of the layout file (G:\HolographyData.ini),
// in the file's own encoding (CP932 or UTF-8) and key names, every other
// line byte for byte as it was, the file before kept beside it (.bak), the
// new one put in place atomically. On the virtual table the places are the
// parts' own; from a webcam they are the tracked ones averaged over the last
// second.

#include <string>

#include "optics/element_table.h"

// Places of elements 3..24 in the laser's frame: x, y, z (mm), facing (degrees).
struct LayoutPlaces {
    bool placed[ELEMENT_COUNT];
    double value[ELEMENT_COUNT][4];
};

// Once per frame after the frame's update: the tracked element table joins
// the last second's samples (not while a reference layout is shown instead).
void layoutCaptureFrame(double seconds);

// The bench as it stands (the virtual table's parts, else the tracked
// average). False with the reason when there is none (the laser not seen).
bool captureBench(LayoutPlaces &places, std::string &why);

// The layout file's bytes with method's section holding places: each key of
// a placed element gets its value where it stands (a missing one is added
// after the section's last key), the keys of elements not placed go, the
// laser stays at the origin; every other line is kept as it is. A missing
// section is added at the end. False with the reason (a method outside 0..2,
// a file neither UTF-8 nor CP932).
bool layoutWithSection(const std::string &file, int method, const LayoutPlaces &places, std::string &out,
                       std::string &why);

// captureBench, then layoutWithSection on the layout file the trainer reads,
// written with the old file kept as <file>.bak. False with the reason; on
// success why holds the file written.
bool saveReferenceLayout(int method, std::string &why);

// Tests: no samples.
void resetLayoutCapture();
