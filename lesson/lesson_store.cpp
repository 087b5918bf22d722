// The lesson store: one SQLite file of the classroom's stations and their events.
//
// [SECTION] The store file - schema, and the checks that refuse another program's database
// [SECTION] Opening and closing
// [SECTION] Stations and events
// [SECTION] Reading a store

#include "lesson/lesson_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <mutex>

//-----------------------------------------------------------------------------
// [SECTION] The store file
//-----------------------------------------------------------------------------

namespace {

std::mutex gMutex;          // guards gDb: the stations' threads write side by side
sqlite3 *gDb = nullptr;

// The application id in the file's header marks it as ours ("OPTL"), so a
// database of another program is refused instead of being added to.
const int LESSON_APPLICATION_ID = 0x4f50544c;

const char SCHEMA[] =
    "CREATE TABLE IF NOT EXISTS stations ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, url TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS events ("
    " station INTEGER NOT NULL REFERENCES stations(id), run TEXT NOT NULL, seq INTEGER NOT NULL,"
    " wall_ms INTEGER NOT NULL, json TEXT NOT NULL, UNIQUE (station, run, seq));";

bool exec(sqlite3 *db, const char *sql, std::string &error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

int applicationId(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    int id = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        id = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return id;
}

// Tables of a file that is not empty: ours or none.
bool holdsOtherTables(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    bool other = false;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name NOT IN ('stations', 'events')", -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        other = sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    return other;
}

// The file is ours, or new: checked before anything is written into it.
bool isLessonStore(sqlite3 *db, const std::string &path, std::string &error)
{
    const int id = applicationId(db);
    if (id == LESSON_APPLICATION_ID)
        return true;
    if (id < 0) {
        error = path + ": " + sqlite3_errmsg(db);
        return false;
    }
    if (id != 0 || holdsOtherTables(db)) {
        error = path + ": a database of another program, not a lesson";
        return false;
    }
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Opening and closing
//-----------------------------------------------------------------------------

bool lessonOpen(const std::string &path, std::string &error)
{
    lessonClose();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
        return false;
    }
    // A writer that another program holds the file for waits a little, as
    // the report reading it does.
    sqlite3_busy_timeout(db, 2000);
    std::string why;
    if (!isLessonStore(db, path, error)) {
        sqlite3_close(db);
        return false;
    }
    // WAL: a reader (the report, during the lesson) never blocks the writer,
    // and a commit costs one append. synchronous=NORMAL keeps every committed
    // event across a killed process; only a power cut may lose the last ones.
    if (!exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", why) ||
        !exec(db, ("PRAGMA application_id=" + std::to_string(LESSON_APPLICATION_ID) + ";").c_str(), why) ||
        !exec(db, SCHEMA, why)) {
        error = path + ": " + why;
        sqlite3_close(db);
        return false;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gDb = db;
    return true;
}

void lessonClose()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gDb)
        sqlite3_close(gDb);
    gDb = nullptr;
}

bool lessonIsOpen()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gDb != nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Stations and events
//-----------------------------------------------------------------------------

int lessonStation(const std::string &name, const std::string &url)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gDb)
        return -1;
    sqlite3_stmt *st = nullptr;
    int id = -1;
    if (sqlite3_prepare_v2(gDb,
                           "INSERT INTO stations (name, url) VALUES (?1, ?2) "
                           "ON CONFLICT (name) DO UPDATE SET url = excluded.url RETURNING id",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, url.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            id = sqlite3_column_int(st, 0);
    }
    if (id < 0)
        std::fprintf(stderr, "lesson: station %s not stored: %s\n", name.c_str(), sqlite3_errmsg(gDb));
    sqlite3_finalize(st);
    return id;
}

void lessonResumePoint(int station, std::string &run, long long &last)
{
    run.clear();
    last = 0;
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gDb)
        return;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(gDb, "SELECT run, seq FROM events WHERE station = ?1 ORDER BY rowid DESC LIMIT 1", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, station);
        if (sqlite3_step(st) == SQLITE_ROW) {
            run = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            last = sqlite3_column_int64(st, 1);
        }
    }
    sqlite3_finalize(st);
}

bool lessonAddEvent(int station, const std::string &run, long long seq, long long wallMs, const std::string &json)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gDb)
        return false;
    sqlite3_stmt *st = nullptr;
    bool stored = false;
    if (sqlite3_prepare_v2(gDb,
                           "INSERT INTO events (station, run, seq, wall_ms, json) VALUES (?1, ?2, ?3, ?4, ?5) "
                           "ON CONFLICT DO NOTHING",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, station);
        sqlite3_bind_text(st, 2, run.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, seq);
        sqlite3_bind_int64(st, 4, wallMs);
        sqlite3_bind_text(st, 5, json.c_str(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        stored = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!stored)
        std::fprintf(stderr, "lesson: event %lld of station %d not stored: %s\n", seq, station, sqlite3_errmsg(gDb));
    sqlite3_finalize(st);
    return stored;
}

//-----------------------------------------------------------------------------
// [SECTION] Reading a store
//-----------------------------------------------------------------------------

bool lessonRead(const std::string &path, std::vector<LessonStation> &stations, std::string &error)
{
    stations.clear();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    if (applicationId(db) != LESSON_APPLICATION_ID) {
        error = path + ": not a lesson recorded by opticora-classroom";
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT id, name, url FROM stations ORDER BY id", -1, &st, nullptr) == SQLITE_OK;
    std::vector<int> ids;
    while (ok && sqlite3_step(st) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int(st, 0));
        stations.push_back({reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
                            reinterpret_cast<const char *>(sqlite3_column_text(st, 2)),
                            {}});
    }
    sqlite3_finalize(st);
    for (size_t i = 0; ok && i < ids.size(); i++) {
        ok = sqlite3_prepare_v2(db, "SELECT json FROM events WHERE station = ?1 ORDER BY rowid", -1, &st, nullptr) ==
             SQLITE_OK;
        if (ok)
            sqlite3_bind_int(st, 1, ids[i]);
        while (ok && sqlite3_step(st) == SQLITE_ROW)
            stations[i].events.push_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    if (!ok)
        error = path + ": " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
}
