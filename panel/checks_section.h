#pragma once
// The panel's "Checks" section: the four checks of the current method, each
// with its value, bound and verdict, and whether the set-up is ready to
// expose. Open at start; the header keeps the verdict when it is closed.

#include "evaluation/check_rows.h"

// Reads the check rows of the last evaluation; true when what the section
// shows changed since it was last drawn (the panel then needs a frame).
// Once per frame, after the evaluation. Allocates nothing.
bool updateChecksSection();

// Draws the section into the current ImGui window (the panel's column).
void drawChecksSection();

// What the section shows, in the window's language: its title ("Checks:
// Not ready") and a check's cells (name, value, bound, verdict). The cells
// are false before the first rows or for a row outside 0-3.
const size_t CHECK_SECTION_TITLE_SIZE = 2 * CHECK_ROW_TEXT_SIZE;
void checksSectionTitle(char title[CHECK_SECTION_TITLE_SIZE]);
bool checksSectionCells(int row, char cells[4][CHECK_ROW_TEXT_SIZE]);

// What the section shows: row i (0-3), then the readiness line (index 4);
// "" for a row the method does not have. For tests and scripted runs.
const char *checksSectionText(int line);

// The line at the top of the section, in English: "Next: " and the set-up
// report's advice for the first failing check, read as one line ("Next:
// incident angle of reference beam: Please set within 45±15 degrees."), the
// reason when that check measured nothing ("Next: no beam at the plate"),
// or, all passing, how to expose. "" before the first rows.
const size_t CHECK_NEXT_SIZE = 2 * CHECK_ROW_TEXT_SIZE;
const char *checksSectionNext();

// Tests: back to the start (nothing read yet).
void resetChecksSection();
