#pragma once
// The marching beam tracer: each beam moves in 1-mm steps, its head is tested
// against every element's hit box after each step, and the element met acts on
// it through the dispatch table (one handler per element type).

#include "optics/hologram_setup.h"

// Start-up state of the whole simulation (element table, both beam paths,
// half sizes, beam reset, set-up record, dial angles, opticalPower). Runs once
// from a static initialiser; tests call it to start afresh.
void initOpticalTables();

// Start of every frame: set-up record per-frame fields, both beams back at the
// start point (0, 12.5) with vertex 0 committed, opticalPower 0.
void resetBeams();

// Beam 0, then beam 1: at most 5000 turns of advanceBeam + traceStep each, or
// until a step reports 24 (stopped by the slab).
void traceBeams();

// One 1-mm step of beam b; false (and nothing changes) at the step limit.
bool advanceBeam(int b);

// Hit test and dispatch: 0 when nothing (or only the switch, element 0) was
// hit, 24 when the beam is stopped, otherwise the handler's code.
int traceStep(int b);

// Records beam b's current state as its next vertex (callers ensure room).
void commitVertex(int b, ElementType type);

// Narrows beam b to the aperture when it is wider (signed comparison): the
// intensity becomes (aperture / width)^2, replacing its value.
void clipBeamToAperture(int b, double aperture);

// Optical path from vertex 0 to beam b's head: committed segments plus the
// planar distance from the last vertex to the head.
double pathLengthToHead(int b);
