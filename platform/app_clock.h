#pragma once
// Wall time in milliseconds since the process started, from a monotonic clock
// (the C library's clock() is CPU time on Linux, which stalls while we wait).

namespace platform {
long clock();
}
