#pragma once
// The trainer's tracking start-up on a test's video source, made as
// app/startup.cpp makes it (arVideoOpen, the camera parameters resized to the
// frame and made current, the 25 patterns loaded into the marker table in
// index order, the capture started), with every module back to its start
// values around each test.

#include <string>

#include "evaluation/core_fixture.h"

// Video configuration texts (handed to arVideoOpen as they are): the virtual
// camera filming a scene file, and one still image; both unpaced, so every
// arVideoGetImage gives the next frame.
std::string syntheticSource(const std::string &sceneFile);
std::string stillImageSource(const std::string &imageFile);

class TrackingTest : public CoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The start-up's video and pattern steps. Without initCparam the camera
    // parameters are loaded but never made current, so detection has none.
    // False (with the failure recorded) when a step fails.
    bool startTracking(const std::string &videoConfig, const char *cparamName, bool initCparam = true);

    ScratchDir scratch;
};

// Standard output of a shell command (its arguments come from the test and
// the scratch directory only), and its exit status in status.
std::string runCommand(const std::string &command, int &status);
