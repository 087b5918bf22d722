// The lesson store: a new file, events in arrival order per station, a store
// opened again appends and resumes where it ended, an event taken twice is
// kept once, and a database of another program is refused, not written to.
#include "lesson/lesson_store.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// The lesson functions take no handle, so the open store is shared by the whole process. Closing
// it before and after each test keeps one test's store out of the next, and TearDown runs before
// m_dir is destroyed.
class LessonStore : public ::testing::Test {
protected:
    void SetUp() override { lessonClose(); }
    void TearDown() override { lessonClose(); }
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
    // path is returned so that a test can read the same file back.
    std::string open(const std::string &name)
    {
        std::string error;
        const std::string path = m_dir.file(name);
        EXPECT_TRUE(lessonOpen(path, error)) << error;
        return path;
    }
    std::vector<LessonStation> read(const std::string &path)
    {
        std::vector<LessonStation> stations;
        std::string error;
        EXPECT_TRUE(lessonRead(path, stations, error)) << error;
        return stations;
    }
    ScratchDir m_dir;
};

TEST_F(LessonStore, EventsAreKeptPerStationAndAStoreOpenedAgainAppends)
{
    const std::string path = open("lesson.sqlite");
    const int a = lessonStation("bench A", "http://10.0.0.1:8080/");
    const int b = lessonStation("bench B", "http://10.0.0.2:8080/");
    ASSERT_GE(a, 0);
    ASSERT_NE(a, b);
    // An event is identified by station, run and its number within the run. Both stations can
    // therefore have a number 1.
    EXPECT_TRUE(lessonAddEvent(a, "100", 1, 1000, "{\"event\":\"start\"}"));
    EXPECT_TRUE(lessonAddEvent(b, "200", 1, 1001, "{\"event\":\"start\",\"b\":1}"));
    EXPECT_TRUE(lessonAddEvent(a, "100", 2, 1002, "{\"event\":\"laser\"}"));
    // Run "100" and number 2 are already stored, so this call succeeds without adding anything,
    // even though its fourth argument differs. The two events read back below confirm it.
    EXPECT_TRUE(lessonAddEvent(a, "100", 2, 1003, "{\"event\":\"laser\"}")) << "a repeat is no failure";
    std::string run;
    long long last = -1;
    lessonResumePoint(a, run, last);
    EXPECT_EQ(run, "100");
    EXPECT_EQ(last, 2);

    // Read while the classroom still has it open (WAL: a reader beside the writer).
    std::vector<LessonStation> stations = read(path);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].name, "bench A");
    EXPECT_EQ(stations[0].events, (std::vector<std::string>{"{\"event\":\"start\"}", "{\"event\":\"laser\"}"}));
    EXPECT_EQ(stations[1].events.size(), 1u);

    // A classroom started again on the file: the same station, resumed, appended to.
    lessonClose();
    open("lesson.sqlite");
    // A station is recognised by its name: the new address gives the same id and replaces the
    // stored one, as the last read shows.
    EXPECT_EQ(lessonStation("bench A", "http://10.0.0.9:8080/"), a);
    lessonResumePoint(a, run, last);
    EXPECT_EQ(last, 2);
    // A station with no events resumes from an empty run and number 0.
    lessonResumePoint(lessonStation("bench C", "http://10.0.0.3:8080/"), run, last);
    EXPECT_EQ(run, "");
    EXPECT_EQ(last, 0);
    // Number 1 is below the last number 2 of run "100", yet it is kept because it belongs to
    // another run. The resume point moves to the run that arrived last.
    EXPECT_TRUE(lessonAddEvent(a, "300", 1, 2000, "{\"event\":\"start\",\"again\":1}"));
    lessonResumePoint(a, run, last);
    EXPECT_EQ(run, "300") << "the trainer's new run is where it resumes";
    EXPECT_EQ(last, 1);
    lessonClose();
    stations = read(path);
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].url, "http://10.0.0.9:8080/");
    // Two events of run "100" and one of run "300", in order of arrival across runs.
    EXPECT_EQ(stations[0].events.size(), 3u);
    EXPECT_EQ(stations[0].events.back(), "{\"event\":\"start\",\"again\":1}");
}

TEST_F(LessonStore, AnotherProgramsDatabaseOrNoDatabaseIsRefused)
{
    const std::string other = m_dir.file("other.sqlite");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE accounts (id INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before lessonOpen, so that the refusal comes from what the file contains and not from
    // a connection still using it.
    sqlite3_close(db);
    std::string error;
    EXPECT_FALSE(lessonOpen(other, error));
    EXPECT_NE(error.find("another program"), std::string::npos) << error;
    // A refused open must leave no store behind, or later events would go into the other program's
    // file.
    EXPECT_FALSE(lessonIsOpen());
    std::vector<LessonStation> stations;
    EXPECT_FALSE(lessonRead(other, stations, error));
    EXPECT_NE(error.find("not a lesson"), std::string::npos) << error;

    // The file needs some content, because SQLite takes an empty file for a new database.
    const std::string text = m_dir.file("notes.txt");
    FILE *f = std::fopen(text.c_str(), "w");
    std::fputs("some notes, not a database at all, long enough to be read as a header\n", f);
    std::fclose(f);
    EXPECT_FALSE(lessonOpen(text, error));
    EXPECT_FALSE(lessonRead(m_dir.file("missing.sqlite"), stations, error));
    // Relies on both lessonOpen calls above having been refused, so there is no store for the
    // event to go to.
    EXPECT_FALSE(lessonAddEvent(0, "1", 1, 1, "{}")) << "nothing open";
}

}  // namespace
