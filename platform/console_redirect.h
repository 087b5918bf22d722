#pragma once
// Standard output sent elsewhere for a while (a file descriptor such as
// /dev/null or standard error), both the C and the C++ stream flushed first.

// The saved standard output, to hand to restoreStdout.
int redirectStdout(int fd);
void restoreStdout(int saved);
