#pragma once
// Options for instructors' scripted runs and for tests:
//   --frames N        end after N displayed frames (normal shutdown), print the frame rate
//   --snapshot FILE   at exit, write the last displayed frame as PNG
//   --state-out FILE  at exit, write the core's state of the last frame as JSON
//   --help            usage
// The full-screen words ("full", "FULL", "-full", "-FULL") are left to the
// screen-mode rule.

// Removes our options from argv. Returns 0 to go on, 1 after --help, -1 on a
// bad option (message printed).
int parseScriptedRun(int &argc, char **argv);
void printUsage(const char *program);

// Called at the end of each display turn, after the buffer swap.
void scriptedRunFrameDone();

// Where a frame's time goes, reported with the frame rate of --frames.
enum RunPhase { PHASE_TRACKING, PHASE_UPDATE, PHASE_DRAWING, PHASE_COUNT };
// Microseconds of a steady clock, for timing a phase.
long long scriptedRunNow();
void scriptedRunAddTime(RunPhase phase, long long microseconds);

// Writes the snapshot and state files; called once by the shutdown.
void scriptedRunFinish();
