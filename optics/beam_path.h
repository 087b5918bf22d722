#pragma once
// The two traced beams: beam 0 is the branch the polarising beam splitter
// transmits, beam 1 the branch it reflects. Each keeps its head state and the
// vertices where it met a component.

#include "optics/element_table.h"

const int BEAM_COUNT = 2;         // the two branches of the polarising beam splitter
const int BEAM_VERTEX_MAX = 25;   // vertices kept per beam; further elements still act but add no vertex
const int BEAM_STEP_MAX = 5000;   // 1-mm steps per beam and frame: 5 m of path, far past any table
const double ELEMENT_LOSS = 0.9;  // intensity kept by each acting element

struct BeamState {
    double position[3];      // beam head, mm
    double direction[3];     // unit vector; only x and y ever change
    ElementType element;     // last element interacted with, skipped by the hit test
    double width;            // caliber, mm; negative while converging past a focus
    double intensity;        // relative to the laser output
    int stepCount;           // 1-mm steps taken this frame
    int wavelength;          // nm
    double polarisation[3];  // planar vector, z stays 0
};

struct BeamPath {
    int vertexCount;
    BeamState state;
    int elementAt[BEAM_VERTEX_MAX];
    double directionAt[BEAM_VERTEX_MAX][3];
    double positionAt[BEAM_VERTEX_MAX][3];   // the entry after the last vertex follows the head
    double segmentLength[BEAM_VERTEX_MAX];   // planar, vertex k-1 to k; entry 0 unused
    double spread;                           // width growth per 1-mm step
    unsigned char clippedAt[BEAM_VERTEX_MAX];
    unsigned char clipped;                   // an aperture narrowed the beam since the last vertex
    BeamState stateAt[BEAM_VERTEX_MAX];
    double spreadAt[BEAM_VERTEX_MAX];
};

extern BeamPath beamPaths[BEAM_COUNT];

// True when one of beam b's committed vertices is of this element type.
bool beamPassedElement(int b, ElementType type);
