#include "platform/app_clock.h"

#include <chrono>

namespace {
// Taken during static initialisation, before anything can ask for the time.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();
}

namespace platform {
long clock()
{
    auto elapsed = std::chrono::steady_clock::now() - gProcessStart;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
}
