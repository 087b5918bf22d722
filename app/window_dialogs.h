#pragma once
// The trainer's dialogs and texts in the window beyond the panel's controls:
// the exposure prompt, the exposure's status, the voice captions and the help
// overlay. Once, after the panel is built, with the main window current.
void startWindowDialogs();
