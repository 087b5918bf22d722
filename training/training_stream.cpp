/*
 * Turns the state of the optics and exposure code into training events by comparing it with gSeen,
 * the values last observed. Each observe function publishes a difference and stores the new value,
 * so a change is reported once. A run goes from trainingStart through pairs of trainingFrameBegin
 * and trainingFrameEnd to trainingExit; outside it nothing is published. Fringe files and the
 * replay picture wait in globals until the frame ends. trainingSetup, trainingOutcome and
 * trainingCheckRow only build JSON and need no started run.
 */
#include "training/training_stream.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "evaluation/check_rows.h"
#include "evaluation/exposure.h"
#include "evaluation/exposure_results.h"
#include "evaluation/fringes.h"
#include "evaluation/outcome.h"
#include "guide/bench_parts.h"
#include "optics/beam_path.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "training/training_event.h"
#include "platform/base64.h"
#include "training/training_names.h"

using json = nlohmann::ordered_json;

namespace {

// What the last observation saw.
struct Observed {
    int method;
    int layout;
    bool laserOn;
    bool shutterRequested;
    bool exposing;
    // Kept from the start of the exposure, for results that come without a new outcome.
    double exposureSeconds;  // the time entered for the running exposure
    // A count that differs from this one tells observeExposure that gExposureOutcome is new.
    int outcomeCount;        // gExposureOutcomeCount
    bool checkOk[4];
    bool ready;
};

Observed gSeen = {};
// Gates the calls that publish or queue events; set by trainingStart, cleared by trainingExit and
// resetTrainingStream.
bool gStarted = false;

struct PendingFringeFile {
    bool written;
    std::string path;
    bool ok;
};
std::vector<PendingFringeFile> gPendingFringeFiles;
std::string gPendingReplayPng;   // the picture of the exposure ending now

// Millimetres and degrees to 0.01: the plan needs no more, and lines stay short.
double rounded(double value)
{
    // 12.3456 becomes 12.35. Infinity and NaN have no JSON form and would be written as null, so
    // they become 0 and readers always find a number.
    return std::isfinite(value) ? std::round(value * 100.0) / 100.0 : 0.0;
}

json point(const double p[3])
{
    // Only the first two coordinates are kept: the plan is flat.
    return json::array({rounded(p[0]), rounded(p[1])});
}

json placedElement(int type, const OpticalElement &e)
{
    return {{"type", type}, {"name", benchParts[type].name}, {"x", rounded(e.x)}, {"y", rounded(e.y)},
            {"angle", rounded(e.angle)}};
}

json place(const OpticalElement &e)
{
    return {{"x", rounded(e.x)}, {"y", rounded(e.y)}, {"angle", rounded(e.angle)}};
}

json fringeJson(const FringeRecord &r)
{
    return {{"leftDiffractionAngle", r.leftDiffractionAngle},
            {"rightDiffractionAngle", r.rightDiffractionAngle},
            {"imageAngle", r.imageAngle}};
}

// The names of the method's four checks, so a reader can label them before
// their first verdict changes.
json checkNames()
{
    CheckRow rows[CHECK_ROW_COUNT];
    json names = json::array();
    // When no rows are available the list stays empty rather than holding unset names.
    if (currentCheckRows(rows))
        for (const CheckRow &row : rows)
            names.push_back(row.name);
    return names;
}

void observeControls()
{
    if (hologramMethod != gSeen.method) {
        // Stored before publishing, so a listener that leads back here does not report the same
        // change again.
        gSeen.method = hologramMethod;
        publishTrainingEvent(EVENT_METHOD,
                             {{"method", hologramMethod}, {"name", methodName(hologramMethod)}, {"checks", checkNames()}});
    }
    if (opticalModel != gSeen.layout) {
        gSeen.layout = opticalModel;
        publishTrainingEvent(EVENT_LAYOUT, {{"layout", opticalModel}, {"name", layoutName(opticalModel)}});
    }
    // Only the rise of the request is an event. Its fall is recorded just below without one, so
    // that the next request counts as a rise again.
    if (shutterRequested && !gSeen.shutterRequested)
        publishTrainingEvent(EVENT_SHUTTER, {{"laser", laserOn}});
    gSeen.shutterRequested = shutterRequested;
    if (laserOn != gSeen.laserOn) {
        gSeen.laserOn = laserOn;
        publishTrainingEvent(EVENT_LASER, {{"on", laserOn}});
    }
}

void observeExposure()
{
    // Compares with the previous frame's end: false to true is the start of an exposure, true to
    // false its end. An exposure that began and ended between two observations would leave no
    // trace.
    if (exposing && !gSeen.exposing) {
        gSeen.exposureSeconds = exposureTime;
        publishTrainingEvent(EVENT_EXPOSURE_TIME, {{"method", hologramMethod}, {"seconds", exposureTime}});
    } else if (!exposing && gSeen.exposing) {
        // A stopped exposure's results are those of the time the light was on.
        const bool outcome = gExposureOutcomeCount != gSeen.outcomeCount && gExposureOutcome.valid;
        // If 20 s were entered and the outcome says 8, the event carries 8 and the exposure value
        // is worked out for 8; without a new outcome both use 20.
        const double t = outcome ? gExposureOutcome.seconds : gSeen.exposureSeconds;
        json fields = {{"method", hologramMethod},
                       {"seconds", t},
                       {"exposure", exposureValue(t)},
                       {"text", gResultsText},
                       {"setup", trainingSetup()}};
        if (outcome) {
            fields["stopped"] = gExposureOutcome.stopped;
            fields["outcome"] = trainingOutcome(gExposureOutcome);
            if (!gPendingReplayPng.empty())
                fields["replay"] = {{"png", base64Encode(gPendingReplayPng)}};
        }
        // Cleared at the end of every exposure, used or not, so a picture cannot end up in a later
        // exposure's results.
        gPendingReplayPng.clear();
        publishTrainingEvent(EVENT_RESULTS, fields);
    }
    // Updated every frame, not just at the end of an exposure, so the comparison above sees only
    // what changed since the last frame.
    gSeen.outcomeCount = gExposureOutcomeCount;
    gSeen.exposing = exposing;
}

// While an exposure counts down the checks do not run and their flags read
// false: nothing to compare then.
void observeChecks()
{
    if (exposing)
        return;
    const HologramSetup &s = hologramSetup;
    CheckRow rows[CHECK_ROW_COUNT];
    const bool known = currentCheckRows(rows);
    for (int i = 0; i < CHECK_ROW_COUNT; i++) {
        // The verdict the rows show: never a pass with nothing measured.
        const bool ok = known ? rows[i].ok : s.checkOk[i];
        // Only a changed verdict is published; a measured value that moves while its verdict holds
        // makes no event.
        if (ok != gSeen.checkOk[i]) {
            gSeen.checkOk[i] = ok;
            json fields = {{"method", hologramMethod}, {"check", i}, {"ok", ok}};
            // Adds the row's texts and limits. The row has its own "ok", which replaces the one
            // above with the same value.
            if (known)
                fields.update(trainingCheckRow(rows[i]));
            publishTrainingEvent(EVENT_CHECK, std::move(fields));
        }
    }
    if (s.readyToExpose != gSeen.ready) {
        gSeen.ready = s.readyToExpose;
        publishTrainingEvent(EVENT_READY,
                             {{"method", hologramMethod}, {"ready", s.readyToExpose}, {"setup", trainingSetup()}});
    }
}

void publishPendingFringeFiles()
{
    // The angles are those in masterFringes now, not when the file was queued. A listener must not
    // call trainingFringeFile from here, since growing the vector would break this loop.
    for (const PendingFringeFile &f : gPendingFringeFiles)
        publishTrainingEvent(EVENT_FRINGE_FILE, {{"action", f.written ? "write" : "read"},
                                                 {"path", f.path},
                                                 {"ok", f.ok},
                                                 {"fringes", fringeJson(masterFringes)}});
    gPendingFringeFiles.clear();
}

// "Data\Sound\<sentence>.wav" -> the sentence.
std::string cueText(const char *file)
{
    // "Data\Sound\Laser on.wav" loses everything up to the last slash of either kind, then the
    // ending, leaving "Laser on". A null file gives an empty text.
    std::string text = file ? file : "";
    const size_t slash = text.find_last_of("\\/");
    if (slash != std::string::npos)
        text.erase(0, slash + 1);
    // Removes .wav only at the very end and only in lower case; any other ending stays in the
    // text.
    const size_t dot = text.rfind(".wav");
    if (dot != std::string::npos && dot + 4 == text.size())
        text.erase(dot);
    return text;
}

}  // namespace

json trainingSetup()
{
    json elements = json::array();
    // The element's type is its index in elementTable and in benchParts, so the two tables must
    // keep the same order.
    for (int type = 0; type < ELEMENT_COUNT; type++)
        if (isElementPlaced(type))
            elements.push_back(placedElement(type, elementTable[type]));

    json beams = json::array();
    for (int b = 0; b < BEAM_COUNT; b++) {
        const BeamPath &path = beamPaths[b];
        json vertices = json::array(), met = json::array(), widths = json::array(), spreads = json::array();
        // The second limit keeps the reads within BEAM_VERTEX_MAX even if the count is larger. The
        // four lists grow together, so entry k of each describes the same vertex.
        for (int k = 0; k < path.vertexCount && k < BEAM_VERTEX_MAX; k++) {
            vertices.push_back(point(path.positionAt[k]));
            met.push_back(path.elementAt[k]);
            widths.push_back(rounded(path.stateAt[k].width));
            spreads.push_back(path.spreadAt[k]);
        }
        // Widths and spreads let a plan shade the light as it spreads.
        beams.push_back({{"vertices", vertices},
                         {"elements", met},
                         {"widths", widths},
                         {"spreads", spreads},
                         {"head", point(path.state.position)}});
    }

    const HologramSetup &s = hologramSetup;
    json setup = {{"elements", elements},
                  {"beams", beams},
                  {"plateReached", s.plateReached},
                  {"objectReached", s.objectReached},
                  {"plate", place(s.plate)},
                  {"object", place(s.object)}};
    // Method 2 is Transfer; for the others the key is left out, so readers must test for it.
    if (hologramMethod == 2)
        setup["image"] = place(s.image);
    return setup;
}

void trainingBench(const char *source, const char *name)
{
    if (!gStarted)
        return;
    publishTrainingEvent(EVENT_BENCH, {{"video", {{"source", source ? source : ""}, {"name", name ? name : ""}}}});
}

void trainingStart(const TrainingStart &start)
{
    // Taking over the present state means the first frame reports only what changes after the
    // start; the values in force now go into the start event itself.
    gSeen = {};
    gSeen.method = hologramMethod;
    gSeen.layout = opticalModel;
    gSeen.laserOn = laserOn;
    gSeen.shutterRequested = shutterRequested;
    gSeen.exposing = exposing;
    for (int i = 0; i < 4; i++)
        gSeen.checkOk[i] = hologramSetup.checkOk[i];
    gSeen.ready = hologramSetup.readyToExpose;
    // Set before publishing, so the stream already counts as running while listeners handle the
    // start event.
    gStarted = true;
    publishTrainingEvent(EVENT_START, {{"version", start.version ? start.version : ""},
                                       {"video", {{"source", start.videoSource ? start.videoSource : ""},
                                                  {"name", start.videoName ? start.videoName : ""}}},
                                       {"camera", start.cameraFile ? start.cameraFile : ""},
                                       {"method", hologramMethod},
                                       {"checks", checkNames()},
                                       {"layout", opticalModel},
                                       {"laser", laserOn}});
}

void trainingFrameBegin()
{
    if (gStarted)
        observeControls();
}

void trainingFrameEnd()
{
    if (!gStarted)
        return;
    // The exposure first: its start and end are what switch the laser.
    observeExposure();
    // Controls come before checks, so after a change of method the event with the new check names
    // precedes their verdicts.
    observeControls();
    observeChecks();
    publishPendingFringeFiles();
}

void trainingKey(unsigned char key, const char *action)
{
    if (!gStarted)
        return;
    // Publishes changes still unreported before the key, so that they are not read as its effect.
    // The key's own effect shows up in a later observation.
    observeControls();
    // A one-character string for ordinary keys; Esc and Space get names because they would be
    // unreadable in the log.
    const char text[2] = {static_cast<char>(key), '\0'};
    publishTrainingEvent(EVENT_KEY, {{"key", key == 0x1b ? "Esc" : key == ' ' ? "Space" : text}, {"action", action ? action : ""}});
}

void trainingFunctionKey(int number)
{
    if (!gStarted)
        return;
    observeControls();
    const std::string name = "F" + std::to_string(number);
    publishTrainingEvent(EVENT_KEY, {{"key", name}, {"action", name + " report"}});
}

void trainingVoiceCue(int cue, const char *file)
{
    if (!gStarted)
        return;
    observeControls();
    publishTrainingEvent(EVENT_VOICE, {{"cue", cue}, {"text", cueText(file)}});
}

void trainingFringeFile(bool written, const char *path, bool ok)
{
    // Queued rather than published, because the file may be written before observeExposure has
    // reported the results of the same frame.
    if (gStarted)
        gPendingFringeFiles.push_back({written, path ? path : "", ok});
}

void trainingExit()
{
    if (!gStarted)
        return;
    observeControls();
    // No frame end follows, so files still waiting are published here, ahead of the exit event.
    publishPendingFringeFiles();
    publishTrainingEvent(EVENT_EXIT, {{"method", hologramMethod}, {"setup", trainingSetup()}});
    // Later calls are ignored until the next trainingStart, and a second trainingExit publishes
    // nothing.
    gStarted = false;
}

void resetTrainingStream()
{
    gSeen = {};
    gStarted = false;
    gPendingFringeFiles.clear();
    gPendingReplayPng.clear();
}

void trainingReplayPicture(const std::string &png)
{
    // Must be called before the trainingFrameEnd that sees the exposure end, since the results
    // event picks the picture up there. A second call replaces the first.
    gPendingReplayPng = png;
}

json trainingOutcome(const ExposureOutcome &o)
{
    json lines = json::array();
    for (const std::string &line : outcomeFactorLines(o))
        lines.push_back(line);
    // Ratios keep four decimals and efficiency six, because two would wipe out small values: an
    // efficiency of 0.0012345 stays 0.001235 instead of 0. The recommended value is passed on
    // unrounded.
    return {{"verdict", doseVerdictName(o.verdict)},
            {"verdictLine", doseVerdictLine(o)},
            {"lines", lines},
            {"dose", rounded(o.dose)},
            {"recommended", o.recommended},
            {"beamRatio", rounded(o.beamRatio)},
            {"visibility", std::round(o.visibility * 1e4) / 1e4},
            {"polarisationOverlap", std::round(o.polarisationOverlap * 1e4) / 1e4},
            {"coherence", std::round(o.coherence * 1e4) / 1e4},
            {"modulation", std::round(o.modulation * 1e4) / 1e4},
            {"fog", std::round(o.fog * 1e4) / 1e4},
            {"hologram", o.reflection ? "reflection" : "transmission"},
            {"efficiency", std::round(o.efficiency * 1e6) / 1e6}};
}

json trainingCheckRow(const CheckRow &row)
{
    // Indexed by row.bound, so the order of these words must follow the values of that type.
    const char *const BOUNDS[] = {"between", "below", "outside"};
    char value[CHECK_ROW_TEXT_SIZE], bound[CHECK_ROW_TEXT_SIZE], text[CHECK_ROW_TEXT_SIZE];
    formatCheckValue(row, value);
    formatCheckBound(row, bound);
    formatCheckRow(row, text);
    // A value that was measured but is infinite or NaN is also written as null. The numbers stay
    // unrounded here; the text fields carry the formatted form.
    return {{"name", row.name},
            {"value", row.measured && std::isfinite(row.value) ? json(row.value) : json()},
            {"unit", row.unit},
            {"bound", BOUNDS[row.bound]},
            {"low", row.low},
            {"high", row.high},
            {"absolute", row.absolute},
            {"ok", row.ok},
            {"valueText", value},
            {"boundText", bound},
            {"verdict", checkVerdictText(row)},
            {"text", text}};
}
