/*
 * Checks a debug log kept in the file that OPTICORA_DEBUG_LOG names, message boxes that print or
 * call a handler depending on OPTICORA_BATCH, and a millisecond clock. Each change of the log
 * variable is followed by debugOutputReset, and the file is read back while the log is still in
 * use. A batch message box writes to the log as well, so its test shares the log fixture.
 */
#include "platform/app_clock.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DebugLog : public testing::Test {
protected:
    void SetUp() override
    {
        // Named after the running test, so that tests do not read each other's text; an old copy
        // is removed because the log is appended to.
        path = testing::TempDir() + "/debug_" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        std::remove(path.c_str());
        setenv("OPTICORA_DEBUG_LOG", path.c_str(), 1);
        debugOutputReset();
    }
    void TearDown() override
    {
        unsetenv("OPTICORA_DEBUG_LOG");
        debugOutputReset();
    }
    std::string path;
};

// The limit holds for one call: of 400 characters 255 arrive, with no line end added, and the next
// call's text follows directly.
TEST_F(DebugLog, PrintIsCutAt255Characters)
{
    std::string longText(400, 'x');
    debugPrint("%s", longText.c_str());
    debugPrint("**** ... now instanceNum = %d\n", 2);
    EXPECT_EQ(readFile(path), std::string(255, 'x') + "**** ... now instanceNum = 2\n");
}

TEST_F(DebugLog, LinesAreAppendedAndFlushedAtOnce)
{
    debugOutput("cleanup!");
    EXPECT_EQ(readFile(path), "cleanup!");   // visible before any close
    debugOutput("\n");
    EXPECT_EQ(readFile(path), "cleanup!\n");
}

TEST(DebugOutput, WithoutALogTheTextIsDropped)
{
    unsetenv("OPTICORA_DEBUG_LOG");
    debugOutputReset();
    debugPrint("nowhere %d", 1);
    debugOutput("nor this\n");
    // Nothing was held back to surface once a log is named.
    const std::string path = testing::TempDir() + "/debug_named_later.log";
    std::remove(path.c_str());
    setenv("OPTICORA_DEBUG_LOG", path.c_str(), 1);
    debugOutputReset();
    debugOutput("kept\n");
    EXPECT_EQ(readFile(path), "kept\n");
    unsetenv("OPTICORA_DEBUG_LOG");
    debugOutputReset();
}

TEST_F(DebugLog, BatchMessageBoxGoesToStandardErrorAndReturns)
{
    setenv("OPTICORA_BATCH", "1", 1);
    ASSERT_TRUE(isBatchMode());
    testing::internal::CaptureStderr();
    showMessageBox("3D Model load error", "Error!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Error!] 3D Model load error\n");
    EXPECT_EQ(readFile(path), "[Error!] 3D Model load error\n");
}

TEST(MessageBox, InstalledHandlerTakesOverOutsideBatchMode)
{
    // Static, so that the lambda can reach it without a capture; only a captureless lambda
    // converts to a plain function pointer.
    static std::string seen;
    setenv("OPTICORA_BATCH", "0", 1);
    setMessageBoxHandler([](const char *text, const char *caption) { seen = std::string(caption) + "|" + text; });
    showMessageBox("exit", "\"Q\" key pressed");
    setMessageBoxHandler(nullptr);
    setenv("OPTICORA_BATCH", "1", 1);
    EXPECT_EQ(seen, "\"Q\" key pressed|exit");
}

TEST(Clock, MonotonicMilliseconds)
{
    long first = platform::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    long second = platform::clock();
    EXPECT_GE(first, 0);
    // The bound leaves 5 ms below the 120 ms slept. The upper one would catch a finer unit: in
    // microseconds the difference would be about 120000.
    EXPECT_GE(second - first, 115);   // wall time, not CPU time
    EXPECT_LT(second - first, 5000);
    long previous = second;
    for (int i = 0; i < 1000; i++) {
        long now = platform::clock();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

}  // namespace
