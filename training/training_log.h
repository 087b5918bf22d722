#pragma once
// The JSON Lines log of a training run: a listener of the event stream that
// writes each event as one line with a single write, so a crash or a kill
// keeps every line before it.
//
// Where it goes:
//   OPTICORA_TRAINING_LOG=off   no log
//   OPTICORA_TRAINING_LOG=PATH  that file, appended to (an existing directory:
//                               a new file of the run in it, as below)
//   otherwise                   a new file per run in $XDG_STATE_HOME/opticora/training/
//                               (else ~/.local/state/opticora/training/), named by
//                               the run's start time: 2026-12-18T21-57-52Z.jsonl
// A log that cannot be opened or written is one warning line on standard
// error; the trainer never stops for it.

#include <string>

// Opens the log of a run started at startMs (system clock) and subscribes it.
// False when it is switched off or could not be opened (warned).
bool openTrainingLog(long long startMs);

// Unsubscribes and closes; the next open starts afresh.
void closeTrainingLog();

// The file being written, "" when none.
const std::string &trainingLogFile();
