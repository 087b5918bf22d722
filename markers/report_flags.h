#pragma once
// Report switches toggled by the function keys F1..F12 (0 off, 1 on). The
// tracking step reads flgF1, the marker geometry flgF3..flgF7, the frame update
// flgF3 and flgF4; the others are only toggled and echoed.

extern int flgF1, flgF2, flgF3, flgF4, flgF5, flgF6, flgF7, flgF8, flgF9, flgF10, flgF11, flgF12;

// Tests: every switch off.
void resetReportFlags();
