/*
 * Brings up the tracking chain for a test and puts its global state back around each one. The
 * source helpers build the XML text that startTracking hands to the video module; it then sizes
 * the camera parameters to the opened source and loads the marker patterns before capture starts.
 * runCommand stands apart and uses none of that state.
 */
#include "tracking_fixture.h"

#include <cstdio>
#include <sys/wait.h>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "state/frame_update.h"
#include "video/video.h"
#include "markers/tracking.h"

namespace {

void resetTracking()
{
    arVideoReset();
    arParamReset();
    arPattReset();
    arDetectMarkerReset();
    arAcceptMarkersReset();
    arDetectorModesReset();
    // Hooks are global, so one test's callbacks would otherwise run in the next test's frames.
    setTrackingHooks(TrackingHooks{nullptr, nullptr, nullptr, nullptr});
    resetFrameUpdate();
}

std::string videoConfig(const std::string &sourceElements)
{
    // The elements go in unescaped, so a path must hold no markup characters such as < or &.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<video>\n" + sourceElements +
           "  <paced>0</paced>\n  <flipV>0</flipV>\n</video>\n";
}

}  // namespace

std::string syntheticSource(const std::string &sceneFile)
{
    return videoConfig("  <source>synthetic</source>\n  <scene>" + sceneFile + "</scene>\n");
}

std::string stillImageSource(const std::string &imageFile)
{
    return videoConfig("  <source>file</source>\n  <file>" + imageFile + "</file>\n");
}

void TrackingTest::SetUp()
{
    CoreTest::SetUp();
    resetTracking();
}

void TrackingTest::TearDown()
{
    resetTracking();
    CoreTest::TearDown();
}

bool TrackingTest::startTracking(const std::string &config, const char *cparamName, bool initCparam)
{
    if (arVideoOpen(config.c_str()) < 0) {
        ADD_FAILURE() << "arVideoOpen failed on\n" << config;
        return false;
    }
    EXPECT_EQ(arVideoInqSize(&gCameraParam.m_xsize, &gCameraParam.m_ysize), 0);
    ARParam wparam;
    if (arParamLoad(cparamName, 1, &wparam) < 0) {
        ADD_FAILURE() << "cannot load " << cparamName;
        return false;
    }
    // Scales the loaded parameters to the source's frame size, which must therefore have been
    // queried first.
    arParamChangeSize(&wparam, gCameraParam.m_xsize, gCameraParam.m_ysize, &gCameraParam.m_cparam);
    if (initCparam) {
        EXPECT_EQ(arInitCparam(&gCameraParam.m_cparam), 0);
    }
    for (CObject &entry : gMarkerObjects) {
        entry.m_pattId = arLoadPatt(entry.m_pattName);
        if (entry.m_pattId < 0) {
            ADD_FAILURE() << "cannot load " << entry.m_pattName;
            return false;
        }
    }
    EXPECT_EQ(arVideoCapStart(), 0);
    return true;
}

std::string runCommand(const std::string &command, int &status)
{
    std::string out;
    status = -1;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    // The pipe is read to its end before closing, so the command can't block on a full pipe. Exit
    // code 3 gives status 3; death by a signal gives -1, like a failed popen.
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}
