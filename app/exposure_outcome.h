#pragma once
// The trainer's side of the exposure's outcome: at the end of every exposure
// the outcome of the set-up (evaluation/outcome.h) is recorded, its replay
// picture rendered from the scene, and both shown under the "Results" text;
// scripts read them in the debugger output.

#include <string>

// Once at start-up, after resetExposureState: reads [Exposure] of the
// configuration file and hooks the end of the exposure.
void startExposureOutcome();

// The PNG of the last exposure's replay picture, "" before one.
const std::string &lastReplayPng();
