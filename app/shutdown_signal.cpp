#include "app/shutdown_signal.h"

#include <GL/freeglut.h>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

const unsigned int CHECK_INTERVAL_MS = 100;
volatile std::sig_atomic_t gRequested = 0;

void onSignal(int signal)
{
    if (gRequested) {
        // The first request is not taken up (a hung driver, a stuck read): go now.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        _exit(128 + signal);
    }
    gRequested = 1;
}

void checkRequest(int)
{
    if (gRequested)
        std::exit(0);
    glutTimerFunc(CHECK_INTERVAL_MS, checkRequest, 0);
}

}  // namespace

void startShutdownSignals()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a console read waiting for the trainee returns, so the
    // prompt gives up instead of sleeping on.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    glutTimerFunc(CHECK_INTERVAL_MS, checkRequest, 0);
}

bool shutdownRequested()
{
    return gRequested != 0;
}
