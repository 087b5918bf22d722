// The exposure sequence as a state machine driven frame by frame through
// the exposure step, with the console input scripted.
#include "evaluation/exposure.h"

#include <sstream>

#include "evaluation/core_fixture.h"
#include "optics/hologram_setup.h"

namespace {

// Console input for the prompt, for the life of the object.
class ConsoleInput {
public:
    // in_ is declared before old_ and so is built first, which the swap of std::cin's buffer
    // relies on. The clear is needed because an earlier read to the end of input leaves std::cin
    // in a failed state, and later reads would then fail at once.
    explicit ConsoleInput(const std::string &text) : in_(text), old_(std::cin.rdbuf(in_.rdbuf()))
    {
        std::cin.clear();
    }
    ~ConsoleInput()
    {
        // Done in the destructor body, while in_ still exists, so that std::cin is never left with
        // a destroyed buffer.
        std::cin.rdbuf(old_);
        std::cin.clear();
    }

private:
    std::istringstream in_;
    std::streambuf *old_;
};

const char PROMPT[] = "please input exposure time [sec]\n";
const char REPORT_END[] = "=============================================\n";

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

int count(const std::string &text, const std::string &part)
{
    int n = 0;
    // Moves on by one character, not by the length of part, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

} // namespace

class Exposure : public CoreTest {
protected:
    void SetUp() override
    {
        // The base reset comes first so that it cannot undo the flag set after it.
        CoreTest::SetUp();
        hologramSetup.reportEnabled = true;  // so an evaluation shows in the output
    }
    // Runs one frame and returns what it printed. State carries over between calls through the
    // globals, so a test is a sequence of steps with changes in between.
    std::string step()
    {
        return captureStdout([] { exposureStep(); });
    }
};

TEST_F(Exposure, IdleFramesEvaluateAndReport)
{
    const std::string out = step();
    EXPECT_TRUE(contains(out, "Not ready to expose.\n"));
    EXPECT_FALSE(contains(out, PROMPT));
    EXPECT_FALSE(exposing);
}

TEST_F(Exposure, ShutterWhileTheLaserIsOnWaitsForTheLaserToGoOff)
{
    // The entry stays unread while the laser is on. The request is kept, not dropped, and the
    // frame that finds the laser off prompts at once.
    ConsoleInput input("2\n");
    shutterRequested = true;
    laserOn = true;
    for (int frame = 0; frame < 3; frame++) {
        const std::string out = step();
        EXPECT_FALSE(contains(out, PROMPT));
        EXPECT_TRUE(contains(out, "Not ready to expose.\n"));
        EXPECT_TRUE(shutterRequested);
    }
    laserOn = false;  // the laser button
    const std::string out = step();
    EXPECT_EQ(out.rfind(PROMPT, 0), 0u);
    EXPECT_TRUE(exposing);
}

TEST_F(Exposure, AWholeExposureFromPromptToResults)
{
    ConsoleInput input("2\n");
    shutterRequested = true;

    // The prompt, then the countdown in the same frame: laser on, no report.
    std::string out = step();
    EXPECT_EQ(out.rfind("please input exposure time [sec]\nSet Exposure Time:2[sec]\n入力された露光時間2\n現在の経過時間: ", 0), 0u)
        << out;
    EXPECT_FALSE(contains(out, REPORT_END));
    EXPECT_TRUE(exposing);
    EXPECT_TRUE(laserOn);
    EXPECT_FALSE(shutterRequested);
    EXPECT_EQ(exposureTime, 2);

    // A later frame of the countdown: the two lines again, still no report.
    out = step();
    EXPECT_EQ(count(out, "入力された露光時間2\n"), 1);
    EXPECT_EQ(count(out, "現在の経過時間: "), 1);
    EXPECT_FALSE(contains(out, REPORT_END));
    EXPECT_TRUE(laserOn);
    EXPECT_GE(exposureNow, exposureStart);

    // Time is over: evaluated without the report, results shown, idle again.
    hologramMethod = 0;
    exposureStart -= 3;
    out = step();
    EXPECT_FALSE(contains(out, REPORT_END));
    EXPECT_FALSE(exposing);
    EXPECT_FALSE(laserOn);
    EXPECT_FALSE(shutterRequested);
    EXPECT_EQ(exposureTime, 0);
    EXPECT_EQ(gResultsText.rfind("The photography optical system of Denisyuk Hologram\n", 0), 0u);
    EXPECT_NEAR(exposureStart, exposureClock(), 1.0);  // restarted at the end

    // And the next frame is an ordinary one.
    out = step();
    EXPECT_TRUE(contains(out, "Not ready to expose.\n"));
}

// Stopped by the trainee ("Stop exposure") or by the laser switched off
// while the countdown holds it on: the exposure ends in that frame with the
// results of the time the light was on, the same console lines as any
// countdown frame before them.
TEST_F(Exposure, AStoppedExposureEndsWithTheResultsOfTheTimeElapsed)
{
    const struct {
        const char *name;
        bool byLaser;
    } cases[] = {{"stop_button", false}, {"laser_off", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetCore();
        hologramSetup.reportEnabled = true;
        ConsoleInput input("30\n");
        struct Ended {
            double seconds = -1;
            bool stopped = false;
        };
        static Ended ended;
        ended = Ended();
        setExposureEndHook([](double seconds, bool stopped) {
            ended.seconds = seconds;
            ended.stopped = stopped;
        });
        hologramMethod = 0;
        shutterRequested = true;
        step();
        ASSERT_TRUE(exposing);
        hologramSetup.objectBeam.intensity = 0.01;    // 4 uW/cm2
        hologramSetup.referenceBeam.intensity = 0.01; // 40 uW/cm2
        exposureStart -= 2;   // two seconds of light so far
        if (c.byLaser)
            laserOn = false;
        else
            requestExposureStop();
        const std::string out = step();
        EXPECT_EQ(out.rfind("入力された露光時間30\n現在の経過時間: 2", 0), 0u) << out;
        EXPECT_FALSE(exposing);
        EXPECT_FALSE(laserOn);
        EXPECT_EQ(exposureTime, 0);
        EXPECT_TRUE(ended.stopped);
        EXPECT_NEAR(ended.seconds, 2.0, 0.04);
        // 44 uW/cm2 for 2 s, not the 30 s entered.
        EXPECT_TRUE(contains(gResultsText, "exposure value=88.0[μJ/cm2]")) << gResultsText;
        // The next frame is an ordinary one, and a new request prompts again.
        EXPECT_TRUE(contains(step(), "Not ready to expose.\n"));
    }
}

TEST_F(Exposure, AStopWithNoExposureRunningDoesNothing)
{
    requestExposureStop();
    ConsoleInput input("2\n");
    shutterRequested = true;
    step();
    step();
    EXPECT_TRUE(exposing);   // the earlier stop was not kept for this one
    EXPECT_TRUE(laserOn);
}

TEST_F(Exposure, ResultsUseTheEnteredTime)
{
    ConsoleInput input("2\n");
    shutterRequested = true;
    step();
    hologramMethod = 0;
    // (4 + 40) * 2 = 88.0. The 2 is the time entered, although 5 seconds or more seem to have
    // passed.
    hologramSetup.objectBeam.intensity = 0.01;    // 4 uW/cm2
    hologramSetup.referenceBeam.intensity = 0.01; // 40 uW/cm2
    exposureStart -= 5;
    step();
    EXPECT_TRUE(contains(gResultsText, "exposure value=88.0[μJ/cm2]")) << gResultsText;
}

TEST_F(Exposure, ConsoleStreamKeepsThreeDigitsAfterTheFirstProgressReport)
{
    // One line for each of the two exposures. The first prompt echoes six digits, then the
    // progress report sets std::cout to three and the setting stays, so the second echo reads
    // 2.35. The fixture's reset puts the precision back to 6 for other tests.
    ConsoleInput input("2.34567\n2.34567\n");
    shutterRequested = true;
    std::string out = step();
    EXPECT_TRUE(contains(out, "Set Exposure Time:2.34567[sec]\n"));
    EXPECT_TRUE(contains(out, "入力された露光時間2.35\n"));
    exposureStart -= 10;
    step();
    shutterRequested = true;
    out = step();
    EXPECT_TRUE(contains(out, "Set Exposure Time:2.35[sec]\n")) << out;
}

TEST_F(Exposure, UnusableEntriesCancelTheRequest)
{
    // The whole line has to be one finite number above zero. "2abc" and "2 3" start with a usable
    // number but are refused for what follows it, and 1e999 is beyond the range of a double.
    const char *entries[] = {"abc\n", "0\n", "-1\n", "2abc\n", "nan\n", "inf\n", "1e999\n", "2 3\n"};
    for (const char *entry : entries) {
        // New input for every entry, so that nothing left over from one can answer the prompt of
        // the next.
        ConsoleInput input(entry);
        shutterRequested = true;
        laserOn = false;
        const std::string out = step();
        EXPECT_TRUE(contains(out, "exposure cancelled")) << entry << out;
        EXPECT_TRUE(contains(out, "Not ready to expose.\n")) << entry;  // an ordinary frame otherwise
        EXPECT_FALSE(exposing) << entry;
        EXPECT_FALSE(shutterRequested) << entry;
        EXPECT_FALSE(laserOn) << entry;
        EXPECT_EQ(exposureTime, 0) << entry;
    }
}

TEST_F(Exposure, CancellingLeavesTheLaserAsItWas)
{
    ConsoleInput input("x\n");
    shutterRequested = true;
    laserOn = false;
    step();
    // The request is already gone after the first step, so this frame is an idle one and must not
    // touch the laser.
    laserOn = true;
    step();
    EXPECT_TRUE(laserOn);
    EXPECT_FALSE(shutterRequested);
}

TEST_F(Exposure, EndOfInputCancelsAndTheNextRequestAsksAgain)
{
    ConsoleInput input("");
    // The second press shows that a finished input neither leaves the request pending nor
    // suppresses later prompts.
    for (int press = 0; press < 2; press++) {
        shutterRequested = true;
        const std::string out = step();
        EXPECT_EQ(out.rfind(PROMPT, 0), 0u);
        EXPECT_TRUE(contains(out, "console input has ended"));
        EXPECT_FALSE(exposing);
        EXPECT_FALSE(shutterRequested);
    }
}

TEST_F(Exposure, BlankLinesAreSkippedAndBlanksAroundTheNumberAllowed)
{
    ConsoleInput input("\n   \n\t 2.5  \n");
    shutterRequested = true;
    step();
    EXPECT_TRUE(exposing);
    EXPECT_EQ(exposureTime, 2.5);
}

TEST_F(Exposure, ProgressReportReturnsTheElapsedTime)
{
    exposureTime = 4;
    // Sets the start 1.5 seconds back to give a known lower limit. The upper limit of 60 is loose
    // so that a slow machine does not fail the test.
    exposureStart = exposureClock() - 1.5;
    double elapsed = 0;
    const std::string out = captureStdout([&] { elapsed = reportExposureProgress(); });
    EXPECT_GE(elapsed, 1.5);
    EXPECT_LT(elapsed, 60);
    EXPECT_EQ(elapsed, exposureNow - exposureStart);
    EXPECT_EQ(out.rfind("入力された露光時間4\n現在の経過時間: 1.", 0), 0u) << out;
}
