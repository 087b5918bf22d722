#pragma once
// What the panel's controls do. Each receives the id of the control that
// fired; the panel calls them after drawing its frame, with the main window
// current.

// Spinners "OL1NA = 0." and "OL2NA = 0." (ids 1, 2): objectiveNA from both.
void onObjectiveNA(int id);

// The three focal-length spinners (ids 3, 4, 4): collimatorFocalLength from all three.
void onCollimatorFocalLength(int id);

// Buttons "Shatter On" (1), "Shooting Decision" (2), the laser button (3),
// "GUI Hide" (4); other ids do nothing.
void onPanelControl(int id);

// The read-outs of one hologram method from the last evaluation; a method
// outside 0-2 changes nothing.
void updateReadouts(int method);

// Every text field: echoes what the trainee typed ("%s\n").
void onPanelText(int id);

// "Voice Advice": one sentence of the voice (onVoiceAdvice); when it has
// none to say (its advice is for Denisyuk set-ups), a notice says so and
// points to the Checks.
void onVoiceAdviceButton(int id);

// "Exit": ends the program with status 0 (the shutdown runs through atexit).
void onPanelExit(int id);
