/*
 * Holds the texts of the event names and maps method and layout numbers to names, with "" for
 * numbers out of range.
 */
#include "training/training_names.h"

const char *const EVENT_START = "start";
const char *const EVENT_METHOD = "method";
const char *const EVENT_LAYOUT = "layout";
const char *const EVENT_CHECK = "check";
const char *const EVENT_READY = "ready";
const char *const EVENT_LASER = "laser";
const char *const EVENT_SHUTTER = "shutter";
const char *const EVENT_EXPOSURE_TIME = "exposure_time";
const char *const EVENT_RESULTS = "results";
const char *const EVENT_FRINGE_FILE = "fringe_file";
const char *const EVENT_VOICE = "voice";
const char *const EVENT_KEY = "key";
const char *const EVENT_BENCH = "bench";
const char *const EVENT_EXIT = "exit";

namespace {

// Indexed by method number. Raising the count without adding a name would leave a null pointer for
// methodName to return.
const char *const METHOD_NAMES[TRAINING_METHOD_COUNT] = {"Denisyuk", "Fresnel", "Transfer"};

}  // namespace

const char *methodName(int method)
{
    return method >= 0 && method < TRAINING_METHOD_COUNT ? METHOD_NAMES[method] : "";
}

const char *layoutName(int layout)
{
    // Layouts sit one above methods: 1 gives "Denisyuk", 3 "Transfer", and 4 or -1 "".
    return layout == 0 ? "none" : methodName(layout - 1);
}
