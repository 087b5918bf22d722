#pragma once
// The trainer's side of the training log: opens it when the run has started
// and hands the stream what only the trainer knows (its version, video source
// and camera file; voice cues and fringe-file writes as they happen).

// After a successful start-up. Does nothing more when the log is off or
// cannot be opened (one warning).
void startTrainingRun();

// Once per frame: a bench switched since (another scene filmed) is an event.
void observeTrainingBench();

// From the shutdown: the exit event, then the log closed.
void finishTrainingRun();
