#pragma once
// The instructor's reference bench as a hint: each component of the layout
// section of a method compared with where its marker lies now (laser-relative
// pose of the last frame). What is missing or misplaced becomes a ghost at
// its laid-out place. Reads the layout file and the marker table; no GL.

#include <cstddef>

#include "optics/element_table.h"

const int GHOST_LABEL_SIZE = 64;  // bytes for a label such as "mirror 2: 23 mm, 12°"

struct Ghost {
    int element;
    double x, y, z, angle;          // laid-out place
    bool seen;                      // its marker is in view this frame
    double nowX, nowY, nowAngle;    // where it lies now (seen only)
    double distance;                // mm, table plane (seen only)
    double angleError;              // degrees, -180..180 (seen only)
    bool inPlace;                   // within 5 mm and 3 degrees: no ghost is drawn
    char label[GHOST_LABEL_SIZE];   // "mirror 2: 23 mm, 12°", "mirror 2: not on the table"
};

struct GhostList {
    int method;                     // layout section compared (0..2), -1 for none
    bool hasSection;                // the section places at least one component
    bool laserSeen;                 // without the laser marker nothing can be placed
    int count;                      // entries of ghost[], in element order
    int misplaced;                  // entries that are not in place
    Ghost ghost[ELEMENT_COUNT];
};

// The comparison for method (0 Denisyuk, 1 Fresnel, 2 Transfer). The section
// is read from the reference layout file (again only when the file or the
// method changed); the element table is left as it was.
void compareWithReferenceBench(int method, GhostList &list);

// The ghost's label, as in its label field or, translated, in the window's
// language (its distance and angle as numbers alike).
void formatGhostLabel(const Ghost &g, bool translated, char *out, size_t size);

// The text shown while the laser marker is out of view.
extern const char LASER_MARKER_NEEDED[];

// Tests: forget the cached section.
void resetReferenceBench();
