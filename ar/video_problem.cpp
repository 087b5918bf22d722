#include "ar/video_problem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
char gProblem[1024];   // a path and its reason; a longer one is cut here only
}

void videoProblem(const char *format, ...)
{
    va_list args, kept;
    va_start(args, format);
    va_copy(kept, args);
    std::vprintf(format, args);   // whole, however long
    std::vsnprintf(gProblem, sizeof gProblem, format, kept);
    va_end(kept);
    va_end(args);
    const size_t length = std::strlen(gProblem);
    if (length > 0 && gProblem[length - 1] == '\n')
        gProblem[length - 1] = '\0';
}

const char *arVideoLastProblem()
{
    return gProblem;
}

void arVideoClearProblem()
{
    gProblem[0] = '\0';
}
