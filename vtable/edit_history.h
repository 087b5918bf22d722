#pragma once
// Undo and redo of the virtual table: each step is the whole table as it
// stood (the bench filmed and every part's place), so a bench switch is a
// step like a move. The oldest steps go when the history is full.

#include "vcam/scene.h"

// Steps kept: at least 100 can be undone.
const int HISTORY_STEPS = 128;

struct TableState {
    char scene[SCENE_PATH_MAX];   // the scene file filmed
    int count;                    // parts of that scene
    struct Place {
        int placed;               // 0: the part follows the scene's timeline
        int onTable;
        double x, y, angle;
    } place[SCENE_MARKER_MAX];
};

// The virtual camera's table as it stands. False when it is not filming.
bool captureTableState(TableState &state);
// Films the state's bench (switching only when it is another) and lays its
// parts. False after printing the problem.
bool applyTableState(const TableState &state);

// The table as it stands becomes the newest step (unless it equals the
// current one); the steps undone before are dropped.
void historyRecord();
bool historyCanUndo();
bool historyCanRedo();
// One step back / forward, laid on the table. False when there is none.
bool historyUndo();
bool historyRedo();
// Steps recorded (0 before the first).
int historySize();
// The scene of the current step ("" when none).
const char *historyScene();

// Tests: nothing recorded.
void resetEditHistory();
