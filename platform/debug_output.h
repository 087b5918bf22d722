#pragma once
// The debugger channel: lines appended to the file named by OPTICORA_DEBUG_LOG
// (flushed per line), dropped without it. Never blocks, never fails visibly.

void debugOutput(const char *text);

// printf-style into a 256-byte buffer: longer texts are cut at 255 characters.
void debugPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Forget the cached log file so the next line re-reads OPTICORA_DEBUG_LOG (tests).
void debugOutputReset();
