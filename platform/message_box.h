#pragma once
// Modal message box with one OK button; returns when it is dismissed.
//
// Before the main window exists, or with OPTICORA_BATCH=1, the box is written
// to standard error as "[caption] text"; it then waits for Enter only when
// standard input is a terminal and batch mode is off. Once the window exists
// the control panel installs a handler that draws the box inside it.
// The text always goes to the debugger output as well.

void showMessageBox(const char *text, const char *caption);

// In-window form; null restores the console form.
typedef void (*MessageBoxHandler)(const char *text, const char *caption);
void setMessageBoxHandler(MessageBoxHandler handler);

// True when OPTICORA_BATCH=1 (scripted runs and tests: nothing waits for a user).
bool isBatchMode();
