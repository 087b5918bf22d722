#include "app/frame_pacing.h"

#include <cstring>
#include <vector>

bool gDrawUnpaced = false;

namespace {

bool gWanted = true;         // the first turn draws
long gLastDrawn = 0;         // ms
bool gDrawnOnce = false;
std::vector<unsigned char> gShown;   // the last camera frame drawn

}  // namespace

void wantFrameDrawn()
{
    gWanted = true;
}

bool frameDrawDue(long now)
{
    const bool due = gDrawUnpaced || gWanted || !gDrawnOnce || now - gLastDrawn >= IDLE_REDRAW_MS;
    if (!due)
        return false;
    gWanted = false;
    gDrawnOnce = true;
    gLastDrawn = now;
    return true;
}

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

void resetFramePacing()
{
    gDrawUnpaced = false;
    gWanted = true;
    gLastDrawn = 0;
    gDrawnOnce = false;
    std::vector<unsigned char>().swap(gShown);
}
