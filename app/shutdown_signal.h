#pragma once
// SIGTERM and SIGHUP (logout, shutdown) end the trainer through the normal
// shutdown: the handler only notes the request, and a GLUT timer ends the
// process with exit(0) (which runs cleanup) at its next turn. Timers also run
// in every nested loop that waits on the window (message boxes, prompts), and
// a console read that the signal interrupts gives up, so a request is taken
// up at any moment. A second signal ends the process at once.

// After glutInit.
void startShutdownSignals();

// True once a signal asked the trainer to end (for waits of their own).
bool shutdownRequested();
