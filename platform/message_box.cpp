/*
 * Sends each message to the debugger output, then to the installed handler or, without one or in
 * batch mode, to standard error. Batch mode wins over a handler and also skips the wait for Enter.
 */
#include "platform/message_box.h"

#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
MessageBoxHandler gMessageBoxHandler = nullptr;

void waitForEnter()
{
    std::fprintf(stderr, "(press Enter)\n");
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
    }
}
}

bool isBatchMode()
{
    const char *batch = std::getenv("OPTICORA_BATCH");
    return batch && std::strcmp(batch, "1") == 0;
}

void setMessageBoxHandler(MessageBoxHandler handler)
{
    gMessageBoxHandler = handler;
}

void showMessageBox(const char *text, const char *caption, const char *windowText)
{
    debugPrint("[%s] %s\n", caption, text);
    if (gMessageBoxHandler && !isBatchMode()) {
        gMessageBoxHandler(windowText ? windowText : text, caption);
        return;
    }
    // Standard output is flushed first, so text printed earlier appears before the box.
    std::fflush(stdout);
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    if (!isBatchMode() && isatty(STDIN_FILENO))
        waitForEnter();
}
