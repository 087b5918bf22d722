#pragma once
// Every core module back to its start values, so that each test starts like
// a fresh run of the trainer; standard output captured helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "evaluation/exposure.h"
#include "evaluation/exposure_results.h"
#include "evaluation/fringe_file.h"
#include "evaluation/fringes.h"
#include "evaluation/outcome.h"
#include "support/scratch_dir.h"
#include "markers/marker_table.h"
#include "markers/report_flags.h"
#include "optics/beam_trace.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"

inline const char *const DEFAULT_LAYOUT_PATH = referenceLayoutPath;

inline void resetCore()
{
    resetMarkerTable();
    resetReportFlags();
    resetLiveVariables();
    initOpticalTables();
    resetFringes();
    resetFringeFile();
    resetExposureState();
    resetExposureResults();
    resetExposureOutcome();
    referenceLayoutPath = DEFAULT_LAYOUT_PATH;
    std::cout.precision(6);
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { resetCore(); }
    void TearDown() override { resetCore(); }
};

// printf and std::cout output of f.
template <typename F> std::string captureStdout(F f)
{
    std::cout.flush();
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    f();
    std::cout.flush();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// A unit direction of the given direction angle (0 along +y, positive towards -x).
inline void setDirectionAngle(double direction[3], double degrees)
{
    const double r = degrees * 3.14159265358979323846 / 180.0;
    direction[0] = -std::sin(r);
    direction[1] = std::cos(r);
    direction[2] = 0;
}
