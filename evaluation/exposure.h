#pragma once
// The exposure sequence, the last step of every frame: "Shatter On" asks for
// it; with the laser off the console prompts for a time in seconds; the laser
// is then held on while the time counts down on the console; when it is over
// the set-up is evaluated once more and the results are shown. While an
// exposure counts down the set-up is neither evaluated nor reported.

#include <string>

extern bool exposing;          // an exposure has started and not yet ended
extern double exposureTime;    // s: the entered time, 0 when none
extern double exposureStart;   // s on exposureClock: when the exposure started
extern double exposureNow;     // s on exposureClock: at the last progress report

// Seconds since the program started.
double exposureClock();

// Once per frame: exactly one of prompt (then the countdown in the same
// frame), countdown, end of the exposure, or evaluation and report.
void exposureStep();

// Prints the entered and the elapsed time on the console stream, whose
// precision stays 3 from then on; returns the elapsed seconds.
double reportExposureProgress();

// The end of an exposure of exposureTime seconds: evaluation without the
// report, the results, then idle again with the laser off. False only when a
// fringe file was due and could not be written.
bool finishExposure();

// Ends a running exposure at its next frame, with the results of the time
// the light was on (also when the laser is switched off while the exposure
// holds it on). Nothing while no exposure counts down.
void requestExposureStop();

// Called at the end of every exposure, after its evaluation and before the
// results box, with the seconds the light was on and whether it was stopped
// early; null for none. resetExposureState removes it.
typedef void (*ExposureEndHook)(double seconds, bool stopped);
void setExposureEndHook(ExposureEndHook hook);

// Where the answer to "please input exposure time [sec]" comes from: by
// default the next non-blank console line. A window installs its own reader
// (null restores the console); every answer is checked by parseExposureTime.
enum ExposureAnswer { ANSWER_GIVEN, ANSWER_CANCELLED, ANSWER_INPUT_ENDED };
typedef ExposureAnswer (*ExposureAnswerReader)(std::string &answer);
void setExposureAnswerReader(ExposureAnswerReader reader);
ExposureAnswer readConsoleAnswer(std::string &answer);

// A positive, finite number of seconds and nothing after it but blanks.
bool parseExposureTime(const std::string &answer, double &t);
bool isBlankAnswer(const std::string &answer);

// Start-up state: not exposing, no time, exposureNow 0, exposureStart now.
void resetExposureState();
