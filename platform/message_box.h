#pragma once
// Modal message box with one OK button; returns when it is dismissed.
//
// Before the main window exists, or with OPTICORA_BATCH=1, the box is written
// to standard error as "[caption] text"; it then waits for Enter only when
// standard input is a terminal and batch mode is off. Once the window exists
// the control panel installs a handler that draws the box inside it.
// The text always goes to the debugger output as well. windowText, when
// given, is what the window's box says instead (a text in the window's
// language); the console and the debugger output keep text.

void showMessageBox(const char *text, const char *caption, const char *windowText = nullptr);

// In-window form; null restores the console form.
typedef void (*MessageBoxHandler)(const char *text, const char *caption);
void setMessageBoxHandler(MessageBoxHandler handler);

// True when OPTICORA_BATCH=1 (scripted runs and tests: nothing waits for a user).
bool isBatchMode();
