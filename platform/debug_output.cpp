/*
 * Appends text to a log file that is opened on first use and then kept open. debugPrint formats
 * its text and passes it to debugOutput, which gets the file from debugLog.
 */
#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
FILE *gDebugLog = nullptr;
bool gDebugLogChecked = false;

FILE *debugLog()
{
    if (!gDebugLogChecked) {
        // Set before the outcome is known: an unset variable or a failed open is not tried again
        // until debugOutputReset.
        gDebugLogChecked = true;
        const char *name = std::getenv("OPTICORA_DEBUG_LOG");
        if (name && *name)
            gDebugLog = std::fopen(name, "a");
    }
    return gDebugLog;
}
}

void debugOutput(const char *text)
{
    FILE *log = debugLog();
    if (!log || !text)
        return;
    std::fputs(text, log);
    std::fflush(log);
}

void debugPrint(const char *format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts at 255 characters and always terminates.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    debugOutput(buffer);
}

void debugOutputReset()
{
    if (gDebugLog)
        std::fclose(gDebugLog);
    gDebugLog = nullptr;
    gDebugLogChecked = false;
}
