/*
 * Swaps the descriptor beneath both output streams; flushing first sends text already buffered to
 * the target it was written for.
 */
#include "platform/console_redirect.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

int redirectStdout(int fd)
{
    std::cout.flush();
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    return saved;
}

void restoreStdout(int saved)
{
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}
