/*
 * Turns the times of frames and of empty turns into one shared loss state, which a frame clears
 * and idle turns advance from waiting to lost to repeated reopening.
 */
#include "video/video_watch.h"

#include "video/video.h"
#include "platform/console_redirect.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

VideoWatch gVideoWatch;

bool videoWatchFrame(long now)
{
    // Read before the reset below wipes it.
    const bool ended = gVideoWatch.lost != 0;
    if (ended)
        std::printf("The camera delivers frames again (after %d attempts to reopen it)\n",
                    gVideoWatch.reopenAttempts);
    gVideoWatch.lastFrame = now;
    gVideoWatch.lost = 0;
    gVideoWatch.reopenAttempts = 0;
    return ended;
}

bool videoWatchIdle(long now)
{
    // The first empty turn only starts the clock, so a source that never delivers is lost 2000 ms
    // later, not at once.
    if (gVideoWatch.lastFrame < 0) {
        gVideoWatch.lastFrame = now;
        return false;
    }
    if (!gVideoWatch.lost) {
        if (now - gVideoWatch.lastFrame < VIDEO_LOST_MS)
            return false;
        gVideoWatch.lost = 1;
        // Nothing is reopened yet; this delays the first attempt by VIDEO_REOPEN_MS.
        gVideoWatch.lastAttempt = now;
        std::printf("The camera is lost: no frame for %ld ms; trying to reopen it every second\n",
                    now - gVideoWatch.lastFrame);
        return true;
    }
    if (now - gVideoWatch.lastAttempt < VIDEO_REOPEN_MS)
        return false;
    gVideoWatch.lastAttempt = now;
    gVideoWatch.reopenAttempts++;
    // The first attempt passes whatever lastSaid holds from an earlier loss.
    if (gVideoWatch.reopenAttempts == 1 || now - gVideoWatch.lastSaid >= VIDEO_LOST_SAID_MS) {
        if (gVideoWatch.reopenAttempts > 1)
            std::printf("The camera is still lost: %d attempts to reopen it, no frame for %ld s\n",
                        gVideoWatch.reopenAttempts - 1, (now - gVideoWatch.lastFrame) / 1000);
        gVideoWatch.lastSaid = now;
        arVideoReopen();
        return true;
    }
    // Attempts in between run with standard output sent to /dev/null; if that cannot be opened,
    // the reopen still happens, just not silenced.
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved = quiet >= 0 ? redirectStdout(quiet) : -1;
    arVideoReopen();
    if (saved >= 0)
        restoreStdout(saved);
    if (quiet >= 0)
        close(quiet);
    return true;
}

void videoWatchReset()
{
    gVideoWatch = VideoWatch();
}
