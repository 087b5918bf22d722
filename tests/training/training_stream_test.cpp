// The event stream of scripted runs on the core: what a frame changes is
// published once, in cause order, and nothing while nothing changes.
#include "training/training_stream.h"

#include <sstream>
#include <string>
#include <vector>

#include "evaluation/core_fixture.h"
#include "evaluation/outcome.h"
#include "optics/hologram_setup.h"
#include "guide/bench_parts.h"
#include "state/frame_update.h"
#include "training/training_event.h"
#include "training/training_names.h"

namespace {

// One event as a short word list: its name and the value that matters.
std::string summary(const TrainingEvent &e)
{
    // The fields are const here, and reading a missing key of a const JSON object is not allowed,
    // so each branch reads only fields its own event carries.
    const auto &f = e.fields;
    if (e.name == EVENT_METHOD)
        return "method " + f["name"].get<std::string>();
    if (e.name == EVENT_LAYOUT)
        return "layout " + f["name"].get<std::string>();
    if (e.name == EVENT_CHECK)
        return "check " + std::to_string(f["check"].get<int>()) + (f["ok"].get<bool>() ? " ok" : " fails");
    if (e.name == EVENT_READY)
        return f["ready"].get<bool>() ? "ready" : "not ready";
    if (e.name == EVENT_LASER)
        return f["on"].get<bool>() ? "laser on" : "laser off";
    // dump() writes the number as JSON does, so 0.05 becomes "0.05" without trailing zeros.
    if (e.name == EVENT_EXPOSURE_TIME)
        return "exposure time " + f["seconds"].dump();
    if (e.name == EVENT_RESULTS)
        return std::string("results ") + methodName(f["method"].get<int>());
    if (e.name == EVENT_FRINGE_FILE)
        return "fringe file " + f["action"].get<std::string>() + (f["ok"].get<bool>() ? " ok" : " failed");
    if (e.name == EVENT_KEY)
        return "key " + f["key"].get<std::string>();
    // Events such as start, shutter, voice and exit are named without a value.
    return e.name;
}

// Records the stream through a listener, in full in events and as short words in seen. Both grow
// together, so an index found in one is valid in the other.
class TrainingStream : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        resetFrameUpdate();
        resetTrainingStream();
        resetTrainingListeners();
        // The listener holds this, so TearDown has to remove it before the fixture is destroyed.
        addTrainingListener([this](const TrainingEvent &e) {
            events.push_back(e);
            seen.push_back(summary(e));
        });
        gFringeFileOut = nullptr;
    }
    void TearDown() override
    {
        // std::cin may still read from console, a member of this fixture, and would be left with a
        // dangling buffer.
        std::cin.rdbuf(savedCin);
        resetTrainingListeners();
        resetTrainingStream();
        resetFrameUpdate();
        CoreTest::TearDown();
    }

    void start() { trainingStart({"1.2.3", "synthetic", "Data\\Scenes\\denisyuk.scene", "camera.dat"}); }

    // One displayed frame as the trainer runs it.
    void frame()
    {
        // The order matters: changes made between frames are published at the begin, before the
        // update acts on them, and the end publishes what the update changed.
        captureStdout([] {
            trainingFrameBegin();
            perFrameUpdate();
            trainingFrameEnd();
        });
    }

    // Frames until the exposure has ended; its countdown runs on the clock.
    void exposeWith(const std::string &typed)
    {
        console.str(typed);
        console.clear();
        // Typing is replaced by this buffer. Setting it also clears an end-of-file state that an
        // earlier read left on std::cin.
        std::cin.rdbuf(console.rdbuf());
        shutterRequested = true;
        frame();
        // The limit turns an exposure that never ends into a failure instead of a hang.
        for (int i = 0; i < 20000 && exposing; i++)
            frame();
        // A fatal failure leaves only this helper; the calling test goes on.
        ASSERT_FALSE(exposing) << "the exposure never ended";
    }

    std::vector<TrainingEvent> events;
    std::vector<std::string> seen;
    std::istringstream console;
    // Taken when the fixture is built, before a test can redirect the input.
    std::streambuf *savedCin = std::cin.rdbuf();
    ScratchDir scratch;
};

} // namespace

TEST_F(TrainingStream, ScriptedDenisyukRunGivesTheExpectedEvents)
{
    start();
    opticalModel = 1;  // the shipped Denisyuk bench, as key 1 lays it
    for (int i = 0; i < 5; i++)
        frame();
    // Switched by hand for one frame each way, with no shutter request, so only the two laser
    // events may appear. The later "laser on" comes from the exposure itself.
    laserOn = true;
    frame();
    laserOn = false;
    frame();
    exposeWith("0.05\n");
    for (int i = 0; i < 3; i++)
        frame();
    trainingExit();

    const std::vector<std::string> expected = {
        "start", "layout Denisyuk", "check 0 ok", "check 1 ok", "check 2 ok", "check 3 ok", "ready",
        "laser on", "laser off", "shutter", "exposure time 0.05", "laser on",
        // The exposure ends with one more evaluation and the laser off.
        "results Denisyuk", "laser off", "exit"};
    EXPECT_EQ(seen, expected);

    // A verdict carries what was tested, as the panel's check rows show it.
    const auto &check0 = events[2].fields;
    EXPECT_EQ(check0["name"], "reference incidence");
    EXPECT_EQ(check0["bound"], "between");
    EXPECT_EQ(check0["low"], 120);
    EXPECT_EQ(check0["high"], 150);
    EXPECT_EQ(check0["absolute"], true);
    ASSERT_TRUE(check0["value"].is_number());
    // The check is marked absolute, so the value may be negative and its size is what lies between
    // 120 and 150.
    EXPECT_GT(std::fabs(check0["value"].get<double>()), 120);
    EXPECT_LT(std::fabs(check0["value"].get<double>()), 150);

    const TrainingEvent &results = events[12];
    EXPECT_EQ(results.fields["seconds"], 0.05);
    // The exposure is the sum of both irradiances times the typed seconds.
    EXPECT_DOUBLE_EQ(results.fields["exposure"].get<double>(),
                     (hologramSetup.objectIrradiance + hologramSetup.referenceIrradiance) * 0.05);
    EXPECT_EQ(results.fields["text"], gResultsText);
    EXPECT_NE(gResultsText.find("Denisyuk"), std::string::npos);
}

TEST_F(TrainingStream, FresnelExposureLogsItsFringeFileAfterTheResults)
{
    const std::string fringes = scratch.file("Fringes.txt");
    gFringeFileOut = fringes.c_str();
    // The first argument tells writing (true) from reading (false, as in the call below). The hook
    // reports the write when the exposure makes it.
    setFringeFileWrittenHook([](const char *path, bool ok) { trainingFringeFile(true, path, ok); });
    hologramMethod = 1;
    // The two globals count differently: Fresnel is method 1 but bench layout 2, as layout 0 means
    // the markers.
    opticalModel = 2;
    start();
    for (int i = 0; i < 3; i++)
        frame();
    exposeWith("0.05\n");
    trainingKey('l', "load the fringe file");
    // The file is read while the arguments are evaluated, so the event already carries the newly
    // loaded fringes.
    trainingFringeFile(false, fringes.c_str(), readFringeFile(fringes.c_str()));
    frame();

    // Without five entries, end() - 5 would point before the start of the list.
    ASSERT_GE(seen.size(), 5u);
    const std::vector<std::string> tail(seen.end() - 5, seen.end());
    const std::vector<std::string> expected = {"results Fresnel", "laser off", "fringe file write ok", "key l",
                                               "fringe file read ok"};
    EXPECT_EQ(tail, expected);
    const auto &read = events.back().fields;
    EXPECT_EQ(read["path"], fringes);
    EXPECT_EQ(read["fringes"]["leftDiffractionAngle"], masterFringes.leftDiffractionAngle);
    // Rules out that the comparison above passed merely because both sides were 0.
    EXPECT_NE(masterFringes.leftDiffractionAngle, 0);
}

TEST_F(TrainingStream, VerdictsArePublishedOnTransitionsOnly)
{
    start();
    opticalModel = 1;
    for (int i = 0; i < 5; i++)
        frame();
    const size_t settled = seen.size();
    for (int i = 0; i < 20; i++)
        frame();
    EXPECT_EQ(seen.size(), settled) << "a steady bench publishes nothing";

    opticalModel = 0;  // back to the markers: none is visible, every check fails
    frame();
    frame();
    const std::vector<std::string> tail(seen.begin() + settled, seen.end());
    // With nothing reached no check has anything to measure: the evaluation
    // passes three of them on zeros and stale beams, the log fails all four.
    const std::vector<std::string> expected = {"layout none",   "check 0 fails", "check 1 fails",
                                               "check 2 fails", "check 3 fails", "not ready"};
    EXPECT_EQ(tail, expected);
}

TEST_F(TrainingStream, ControlChangesComeBeforeTheEventsTheyCause)
{
    start();
    frame();
    hologramMethod = 2;          // the panel's radio group, then its voice cue
    trainingVoiceCue(2, "Data\\Sound\\これからトランスファホログラムの光学系を構築していきます.wav");
    shutterRequested = true;     // with the laser on the request waits
    laserOn = true;
    trainingFrameBegin();
    trainingKey('j', "set-up report on the console on / off");
    trainingFunctionKey(3);

    // The empty bench of the first frame reaches nothing: no check passes.
    const std::vector<std::string> expected = {"start",    "method Transfer", "voice", "shutter",
                                               "laser on", "key j",           "key F3"};
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(events.size(), expected.size());
    EXPECT_EQ(events[2].fields["text"], "これからトランスファホログラムの光学系を構築していきます");
    EXPECT_EQ(events[1].fields["checks"][0], "reproduction incidence");  // the new method's checks
    EXPECT_EQ(events[3].fields["laser"], true);
    EXPECT_EQ(events[5].fields["action"], "set-up report on the console on / off");
}

TEST_F(TrainingStream, SetupHoldsPlacedElementsAndBothTracedBeams)
{
    opticalModel = 2;
    hologramMethod = 1;
    start();
    frame();
    frame();
    const auto setup = trainingSetup();

    // Counted from the element table itself, so the test does not depend on how many parts this
    // layout has.
    int placed = 0;
    for (int type = 0; type < ELEMENT_COUNT; type++)
        placed += isElementPlaced(type) ? 1 : 0;
    ASSERT_EQ(setup["elements"].size(), static_cast<size_t>(placed));
    for (const auto &e : setup["elements"]) {
        const int type = e["type"];
        EXPECT_EQ(e["name"], benchParts[type].name);
        // Half a hundredth of tolerance, enough for values rounded to two decimals.
        EXPECT_NEAR(e["x"].get<double>(), elementTable[type].x, 0.005);
        EXPECT_NEAR(e["y"].get<double>(), elementTable[type].y, 0.005);
        EXPECT_NEAR(e["angle"].get<double>(), elementTable[type].angle, 0.005);
    }
    ASSERT_EQ(setup["beams"].size(), 2u);
    for (int b = 0; b < 2; b++) {
        const auto &beam = setup["beams"][b];
        ASSERT_EQ(beam["vertices"].size(), static_cast<size_t>(beamPaths[b].vertexCount));
        // The last vertex is compared because it is the first to go wrong if a beam is cut short
        // or shifted.
        const int last = beamPaths[b].vertexCount - 1;
        EXPECT_NEAR(beam["vertices"][last][0].get<double>(), beamPaths[b].positionAt[last][0], 0.005);
        EXPECT_NEAR(beam["vertices"][last][1].get<double>(), beamPaths[b].positionAt[last][1], 0.005);
        EXPECT_EQ(beam["elements"][last], beamPaths[b].elementAt[last]);
    }
    EXPECT_NEAR(setup["plate"]["x"].get<double>(), hologramSetup.plate.x, 0.005);
    EXPECT_FALSE(setup.contains("image")) << "only Transfer reconstructs an image";
}

// start() is left out on purpose: a frame, a key, a voice cue and even the exit must then stay
// silent.
TEST_F(TrainingStream, NothingIsPublishedBeforeTheStart)
{
    opticalModel = 1;
    frame();
    trainingKey('j', "report");
    trainingVoiceCue(0, "x.wav");
    trainingExit();
    EXPECT_TRUE(seen.empty());
}

// With the trainer's end hook recording the outcome and its picture, the
// results of a stopped exposure carry the time the light was on, the
// verdict, the factor lines and the picture in base64.
TEST_F(TrainingStream, StoppedExposureLogsItsOutcomeAndReplayPicture)
{
    setExposureEndHook([](double seconds, bool stopped) {
        recordExposureOutcome(computeExposureOutcome(seconds, 80.0, stopped));
        trainingReplayPicture("PNG");
    });
    start();
    opticalModel = 1;
    for (int i = 0; i < 3; i++)
        frame();
    console.str("30\n");
    console.clear();
    std::cin.rdbuf(console.rdbuf());
    shutterRequested = true;
    frame();
    ASSERT_TRUE(exposing);
    exposureStart -= 1.0;   // a second of light
    requestExposureStop();
    frame();
    ASSERT_FALSE(exposing);

    const TrainingEvent *results = nullptr;
    for (const TrainingEvent &e : events)
        if (e.name == EVENT_RESULTS)
            results = &e;
    ASSERT_NE(results, nullptr);
    const auto &f = results->fields;
    EXPECT_NEAR(f["seconds"].get<double>(), 1.0, 0.2);   // not the 30 s entered
    EXPECT_EQ(f["stopped"], true);
    EXPECT_EQ(f["outcome"]["verdict"], "under-exposed");
    EXPECT_EQ(f["outcome"]["hologram"], "reflection");
    EXPECT_EQ(f["outcome"]["lines"].size(), 5u);
    EXPECT_EQ(f["replay"]["png"], "UE5H");   // "PNG"
}
