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
const char *const EVENT_EXIT = "exit";

namespace {

const char *const METHOD_NAMES[TRAINING_METHOD_COUNT] = {"Denisyuk", "Fresnel", "Transfer"};

struct KeyAction {
    unsigned char key;
    const char *action;
};

// The keys of the keyboard commands that change what the trainer does or
// shows; echo-only keys (f, d, ?, ...) are not listed.
const KeyAction KEY_ACTIONS[] = {
    {0x1b, "exit"},
    {'q', "exit"},
    {'Q', "exit"},
    {' ', "detector debug image"},
    {'1', "Denisyuk reference layout"},
    {'2', "Fresnel reference layout"},
    {'3', "Transfer reference layout"},
    {'r', "reset to the markers"},
    {'R', "reset to the markers"},
    {'a', "annotation"},
    {'A', "annotation"},
    {'p', "strings"},
    {'P', "strings"},
    {'o', "mascot view"},
    {'O', "mascot view"},
    {'j', "set-up report"},
    {'J', "set-up report"},
    {'l', "read fringe file"},
    {'L', "read fringe file"},
    {'m', "video drawing mode"},
    {'M', "video drawing mode"},
    {'T', "threshold up"},
    {'t', "threshold down"},
    {'H', "threshold 100"},
    {'h', "next threshold preset"},
    {'x', "hide panel"},
    {'z', "show panel"},
};

}  // namespace

const char *methodName(int method)
{
    return method >= 0 && method < TRAINING_METHOD_COUNT ? METHOD_NAMES[method] : "";
}

const char *layoutName(int layout)
{
    return layout == 0 ? "none" : methodName(layout - 1);
}

const char *keyAction(unsigned char key)
{
    for (const KeyAction &k : KEY_ACTIONS)
        if (k.key == key)
            return k.action;
    return nullptr;
}
