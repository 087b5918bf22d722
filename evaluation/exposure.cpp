// The exposure sequence: prompt, countdown, results.
//
// [SECTION] Clock and progress
// [SECTION] The console prompt - blank and bad answers, the exposure time
// [SECTION] Countdown and end - stop, end hook, the per-frame step

#include "evaluation/exposure.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "evaluation/exposure_results.h"
#include "evaluation/setup_evaluation.h"
#include "optics/live_variables.h"
#include "platform/app_clock.h"

//-----------------------------------------------------------------------------
// [SECTION] Clock and progress
//-----------------------------------------------------------------------------

bool exposing = false;
double exposureTime = 0;
double exposureStart = 0;  // the clock reads 0 at start-up
double exposureNow = 0;

double exposureClock()
{
    return platform::clock() / 1000.0;
}

double reportExposureProgress()
{
    exposureNow = exposureClock();
    std::cout.precision(3);
    std::cout << "入力された露光時間" << exposureTime << "\n";
    std::cout << "現在の経過時間: " << exposureNow - exposureStart << "\n";
    return exposureNow - exposureStart;
}

static void evaluateAndReport()
{
    evaluateSetup();
    printSetupReport();
}

//-----------------------------------------------------------------------------
// [SECTION] The console prompt
//-----------------------------------------------------------------------------

static ExposureAnswerReader gAnswerReader = nullptr;

void setExposureAnswerReader(ExposureAnswerReader reader)
{
    gAnswerReader = reader;
}

bool isBlankAnswer(const std::string &line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

bool parseExposureTime(const std::string &line, double &t)
{
    std::istringstream in(line);
    double value;
    if (!(in >> value) || !(in >> std::ws).eof() || !(value > 0) || !std::isfinite(value))
        return false;
    t = value;
    return true;
}

ExposureAnswer readConsoleAnswer(std::string &line)
{
    do {
        if (!std::getline(std::cin, line)) {
            std::cin.clear();
            return ANSWER_INPUT_ENDED;
        }
    } while (isBlankAnswer(line));
    return ANSWER_GIVEN;
}

// The answer as a time in seconds. Anything else (not a number, trailing
// text, 0 or less, not finite), a cancel and the end of input are refused
// with a line saying so: the caller cancels the request, so that the next
// "Shatter On" asks again instead of hanging on a dead entry.
static bool readExposureTime(double &t)
{
    std::string line;
    switch (gAnswerReader ? gAnswerReader(line) : readConsoleAnswer(line)) {
    case ANSWER_INPUT_ENDED:
        std::cout << "No exposure time entered (console input has ended): exposure cancelled.\n";
        return false;
    case ANSWER_CANCELLED:
        std::cout << "Exposure cancelled. Press \"Shatter On\" to try again.\n";
        return false;
    case ANSWER_GIVEN:
        break;
    }
    if (!parseExposureTime(line, t)) {
        std::cout << "\"" << line << "\" is not a positive number of seconds: exposure cancelled."
                  << " Press \"Shatter On\" to try again.\n";
        return false;
    }
    return true;
}

static void promptExposureTime()
{
    std::cout << "please input exposure time [sec]\n" << std::flush;
    double t;
    if (!readExposureTime(t)) {
        exposing = false;
        shutterRequested = false;
        return;
    }
    std::cout << "Set Exposure Time:" << t << "[sec]\n";
    exposureTime = t;
    exposureStart = exposureClock();
    shutterRequested = false;
    exposing = true;
}

//-----------------------------------------------------------------------------
// [SECTION] Countdown and end
//-----------------------------------------------------------------------------

static ExposureEndHook gEndHook = nullptr;
static bool gStopRequested = false;
static bool gLaserHeld = false;   // the countdown holds the laser on

void setExposureEndHook(ExposureEndHook hook)
{
    gEndHook = hook;
}

void requestExposureStop()
{
    if (exposing && exposureTime > 0)
        gStopRequested = true;
}

// seconds: how long the light was on the plate.
static bool endExposure(double seconds, bool stopped)
{
    evaluateSetup();
    if (gEndHook)
        gEndHook(seconds, stopped);
    const bool written = showExposureResults(seconds);
    exposureTime = 0;
    exposureStart = exposureClock();
    laserOn = false;
    exposing = false;
    shutterRequested = false;
    gStopRequested = false;
    gLaserHeld = false;
    return written;
}

bool finishExposure()
{
    return endExposure(exposureTime, false);
}

static void countDown()
{
    if (!(exposureTime > 0)) {
        evaluateAndReport();
        return;
    }
    // The laser switched off while it was held on: the light is gone, so
    // the recording ends as a stop does.
    const bool laserSwitchedOff = gLaserHeld && !laserOn;
    const double elapsed = reportExposureProgress();
    if (gStopRequested || laserSwitchedOff) {
        endExposure(std::min(elapsed, exposureTime), true);
    } else if (exposureTime >= elapsed) {
        laserOn = true;  // the laser shines for the whole exposure
        gLaserHeld = true;
    } else {
        finishExposure();
    }
}

void exposureStep()
{
    if (shutterRequested && !exposing) {
        // The request stays pending until the laser is switched off.
        if (laserOn || exposureTime > 0) {
            evaluateAndReport();
            return;
        }
        promptExposureTime();
    }
    if (exposing)
        countDown();
    else
        evaluateAndReport();
}

void resetExposureState()
{
    gStopRequested = false;
    gLaserHeld = false;
    gEndHook = nullptr;
    exposing = false;
    exposureTime = 0;
    exposureNow = 0;
    exposureStart = exposureClock();
}
