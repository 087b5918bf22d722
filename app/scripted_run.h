#pragma once
#include <cstdio>
#include <string>

// Instructors' scripted runs and tests, set by the command line:
struct ScriptedRun {
    long framesWanted = 0;     // end after so many displayed frames (0: run until the user ends it)
    std::string snapshotPath;  // at exit, the last displayed frame as PNG
    std::string statePath;     // at exit, the core's state of the last frame as JSON
    bool laserOn = false;      // start with the laser on, as its panel button does
    int method = -1;           // start with this hologram method (0..2); -1: the panel's own
    int layoutModel = -1;      // start with this reference layout (0..3, as keys r, 1, 2, 3); -1: none
    std::string planPath;      // at exit, the plan view of the last frame as SVG
};
extern ScriptedRun gScriptedRun;

// The start switches of the command line; called once the panel is built.
void applyStartSwitches();

// Called at the end of each display turn, after the buffer swap.
void scriptedRunFrameDone();

// Where a frame's time goes, reported with the frame rate of --frames.
enum RunPhase { PHASE_TRACKING, PHASE_UPDATE, PHASE_DRAWING, PHASE_COUNT };
// Microseconds of a steady clock, for timing a phase.
long long scriptedRunNow();
void scriptedRunAddTime(RunPhase phase, long long microseconds);

// Writes the snapshot, state and plan files; called once by the shutdown.
void scriptedRunFinish();
