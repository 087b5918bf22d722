/*
 * Exercises the event log through a reader's own position: events get rising ids, and
 * waitServeEvents hands over those from next on and moves next past them. Its result is the number
 * of events the reader missed, or -1 once the log is closed and nothing is left to read.
 */
#include "serve/serve_events.h"

#include <gtest/gtest.h>

#include <thread>

// The log is shared by the whole process, so it is reset on both sides of a test; the literal ids
// below rely on counting from 1.
class ServeEvents : public ::testing::Test {
protected:
    void SetUp() override { resetServeEvents(); }
    void TearDown() override { resetServeEvents(); }
};

TEST_F(ServeEvents, ReadInOrderFromWhereTheReaderIs)
{
    for (int i = 1; i <= 3; i++)
        addServeEvent("{\"n\":" + std::to_string(i) + "}");
    long long next = 2;
    std::vector<ServeEvent> got;
    EXPECT_EQ(waitServeEvents(next, got, 0), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, 2);
    EXPECT_EQ(got[0].json, "{\"n\":2}");
    EXPECT_EQ(got[1].id, 3);
    EXPECT_EQ(next, 4);
    got.clear();
    EXPECT_EQ(waitServeEvents(next, got, 10), 0);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(next, 4);
}

TEST_F(ServeEvents, ReaderFarBehindIsToldHowManyWereDropped)
{
    // Ten more than the log keeps: ids 1 to 10 are gone, so the wait returns 10 and the first
    // event read is 11.
    const long long total = EVENT_KEEP + 10;
    for (long long i = 1; i <= total; i++)
        addServeEvent(std::to_string(i));
    long long next = 1;
    std::vector<ServeEvent> got;
    EXPECT_EQ(waitServeEvents(next, got, 0), 10);
    ASSERT_EQ(got.size(), EVENT_KEEP);
    EXPECT_EQ(got.front().json, "11");
    EXPECT_EQ(got.back().id, total);
    EXPECT_EQ(next, total + 1);
}

TEST_F(ServeEvents, WaiterWakesForAnEventAndForClosing)
{
    // Taken before the thread starts, so the event is found whether it is added before or during
    // the wait.
    long long next = nextServeEventId();
    std::vector<ServeEvent> got;
    std::thread adder([] { addServeEvent("late"); });
    EXPECT_EQ(waitServeEvents(next, got, 60000), 0);
    adder.join();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].json, "late");

    got.clear();
    std::thread closer([] { closeServeEvents(); });
    EXPECT_EQ(waitServeEvents(next, got, 60000), -1);
    closer.join();
    EXPECT_TRUE(got.empty());
    // next is carried over from before the closing, so ids must go on rising across a reopen.
    reopenServeEvents();
    addServeEvent("again");
    EXPECT_EQ(waitServeEvents(next, got, 0), 0);
    EXPECT_EQ(got.size(), 1u);
}

// The run's last event (exit) is added just before the server closes: a
// stream behind it still gets it, and only then hears of the closing.
TEST_F(ServeEvents, ClosingLetsAStreamTakeWhatWasAddedBefore)
{
    long long next = nextServeEventId();
    addServeEvent("exit");
    closeServeEvents();
    std::vector<ServeEvent> got;
    EXPECT_EQ(waitServeEvents(next, got, 60000), 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].json, "exit");
    got.clear();
    EXPECT_EQ(waitServeEvents(next, got, 60000), -1);
    EXPECT_TRUE(got.empty());
}
