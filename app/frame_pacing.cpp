// Whether a display turn draws, and the camera frame a redraw shows.
//
// [SECTION] When a turn draws
// [SECTION] The frame drawn again
// [SECTION] Counts

#include "app/frame_pacing.h"

#include "platform/debug_output.h"

#include <cstring>
#include <vector>

bool gDrawUnpaced = false;

namespace {

bool gWanted[FRAME_REASONS] = {};
bool gDrawnOnce = false;
long gLastDrawn = 0;                 // ms
long gCameraSinceInput = -1;         // camera frames taken since the input wished for a frame, -1: none waits
FramePacingCounts gCounts = {};
std::vector<unsigned char> gShown;   // the last camera frame drawn

// The first wish's reason, else the timer's.
int firstReason()
{
    int reason = FRAME_CAMERA;
    while (reason < FRAME_TIMER && !gWanted[reason])
        reason++;
    return reason;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] When a turn draws
// ---------------------------------------------------------------------------

void wantFrameDrawn(FrameReason reason)
{
    if (reason == FRAME_CAMERA) {
        if (gWanted[FRAME_CAMERA])
            gCounts.cameraFramesUndrawn++;
        if (gCameraSinceInput >= 0)
            gCameraSinceInput++;
    }
    if (reason == FRAME_INPUT && gCameraSinceInput < 0)
        gCameraSinceInput = 0;
    gWanted[reason] = true;
}

bool frameDrawWaiting(long now)
{
    // The first turn draws, and so does every turn unpaced.
    return firstReason() != FRAME_TIMER || gDrawUnpaced || !gDrawnOnce || now - gLastDrawn >= IDLE_REDRAW_MS;
}

bool frameDrawDue(long now)
{
    if (!frameDrawWaiting(now))
        return false;
    const int reason = firstReason();
    gCounts.drawn[reason]++;
    if (gCameraSinceInput > gCounts.inputAfterCameraFrames)
        gCounts.inputAfterCameraFrames = gCameraSinceInput;
    gCameraSinceInput = -1;
    std::memset(gWanted, 0, sizeof gWanted);
    gDrawnOnce = true;
    gLastDrawn = now;
    return true;
}

// ---------------------------------------------------------------------------
// [SECTION] The frame drawn again
// ---------------------------------------------------------------------------

const unsigned char *frameToDraw(const unsigned char *newFrame, size_t bytes)
{
    if (gDrawUnpaced)
        return newFrame;
    if (newFrame) {
        // Kept at the size of the frames, so a steady camera allocates nothing.
        gShown.resize(bytes);
        std::memcpy(gShown.data(), newFrame, bytes);
        return newFrame;
    }
    // A frame of another size is no picture of this camera.
    return !gShown.empty() && gShown.size() == bytes ? gShown.data() : nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Counts
// ---------------------------------------------------------------------------

FramePacingCounts framePacingCounts()
{
    return gCounts;
}

void reportFramePacing()
{
    debugPrint("frames drawn: %ld for a camera frame, %ld for input, %ld for the window, %ld on the timer; "
               "camera frames not drawn: %ld; input drawn after at most %ld camera frames\n",
               gCounts.drawn[FRAME_CAMERA], gCounts.drawn[FRAME_INPUT], gCounts.drawn[FRAME_WINDOW],
               gCounts.drawn[FRAME_TIMER], gCounts.cameraFramesUndrawn, gCounts.inputAfterCameraFrames);
}

void resetFramePacing()
{
    gDrawUnpaced = false;
    std::memset(gWanted, 0, sizeof gWanted);
    gDrawnOnce = false;
    gLastDrawn = 0;
    gCameraSinceInput = -1;
    gCounts = FramePacingCounts{};
    std::vector<unsigned char>().swap(gShown);
}
