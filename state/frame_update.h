#pragma once
// The one place that runs the subsystems in their fixed order on each
// displayed frame, between the video background and the scene drawing. It
// draws nothing, so the tests and the headless evaluator run it as the
// trainer does.

// 0 until the one-time frame initialisation has run; key r sets it back to 0.
extern unsigned char gFirstFrameDone;

// One frame: updateFrameState, then the exposure step.
void perFrameUpdate();

// Everything of a frame before its exposure step: marker axes and laser
// relations, beam reset, element table, trace, dials, the one-time
// initialisation and the alignment chain. The headless evaluator ends its
// exposure frame with finishExposure instead of the exposure step.
void updateFrameState();

// Tests: both flags back to 0.
void resetFrameUpdate();
