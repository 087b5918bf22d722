// libFuzzer: arbitrary bytes as the trainee's answer to "please input
// exposure time [sec]", through the real prompt of a frame's exposure step.
// Taken, the exposure runs for a positive, finite time; refused, the request
// is cancelled and nothing runs.
#include <cmath>
#include <cstdint>
#include <string>

#include "evaluation/exposure.h"
#include "optics/live_variables.h"
#include "support/fuzz_input.h"

namespace {

std::string gAnswer;

ExposureAnswer fuzzAnswer(std::string &answer)
{
    answer = gAnswer;
    return ANSWER_GIVEN;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceStdout();
    gAnswer.assign(reinterpret_cast<const char *>(data), size);
    setExposureAnswerReader(fuzzAnswer);
    resetExposureState();
    laserOn = false;
    shutterRequested = true;
    exposureStep();
    double parsed = 0;
    const bool taken = parseExposureTime(gAnswer, parsed);
    if (taken != exposing || shutterRequested)
        __builtin_trap();
    if (exposing && !(exposureTime > 0 && std::isfinite(exposureTime) && exposureTime == parsed))
        __builtin_trap();
    return 0;
}
