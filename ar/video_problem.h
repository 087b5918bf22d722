#pragma once
// Why the video source could not be opened, kept for the window: each place
// that gives up prints its reason on the console as before, through here,
// and the start-up box repeats the last one under its caption.

// printf to standard output, the text (without its line feed) kept as the problem.
void videoProblem(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The last problem since arVideoClearProblem; "" when none.
const char *arVideoLastProblem();
void arVideoClearProblem();
