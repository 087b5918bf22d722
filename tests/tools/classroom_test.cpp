// The classroom: its station lists, what a station's reply makes of a tile,
// the tiles' order, and the pollers against stations on the loopback.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "reply_reader.h"
#include "station_list.h"
#include "station_record.h"
#include "lesson/lesson_store.h"
#include "station_poll.h"
#include "station_state.h"
#include "support/scratch_dir.h"

namespace {

using json = nlohmann::json;

// A bench's state in the trainer's form, cut to what the classroom reads.
std::string benchState(const char *method, bool ready, std::vector<std::pair<const char *, bool>> checks,
                       bool laser = true)
{
    // Starts as an array so that a bench without checks sends [] and not null. The rows keep the
    // order given, which the tests of the failing list rely on.
    json rows = json::array();
    // Each row carries the same value and bound, so two states differ in their checks by name and
    // verdict alone.
    for (const auto &c : checks)
        rows.push_back({{"name", c.first}, {"ok", c.second}, {"valueText", "12.0 mm"}, {"boundText", "< 100 mm"},
                        {"verdict", c.second ? "OK" : "NG"}});
    return json({{"elements", json::array()},
                 {"bench", {{"methodName", method}, {"ready", ready}, {"laser", laser}, {"exposing", false},
                            {"checks", rows}}}})
        .dump();
}

// A reply that arrived with status 200. A default StationReply, by contrast, stands for a station
// that gave no answer.
StationReply ok(const std::string &body)
{
    StationReply reply;
    reply.httpStatus = 200;
    reply.body = body;
    return reply;
}

}  // namespace

TEST(ClassroomStations, FormsOfAStation)
{
    struct Case {
        const char *text;
        const char *name, *host;
        int port;
        const char *path, *token;
    };
    // The rows show what parsing normalises: blanks around name and URL go, a missing port becomes
    // 80, IPv6 brackets are stripped, and a closing slash is dropped, so "/" gives an empty path
    // and "/room/bench5/" gives "/room/bench5".
    const Case cases[] = {
        {"bench 1=http://192.168.1.21:8080/", "bench 1", "192.168.1.21", 8080, "", ""},
        {"  b2 = http://bench-02.local:9000/?token=0123abcd  ", "b2", "bench-02.local", 9000, "", "0123abcd"},
        {"b3=http://[::1]:81", "b3", "::1", 81, "", ""},
        {"b4=http://10.0.0.4", "b4", "10.0.0.4", 80, "", ""},
        {"b5=http://10.0.0.5:8080/room/bench5/", "b5", "10.0.0.5", 8080, "/room/bench5", ""},
        {"Bank 実験台=http://h:1/?token=a-b_c.d~e", "Bank 実験台", "h", 1, "", "a-b_c.d~e"},
    };
    for (const Case &c : cases) {
        Station s;
        std::string error;
        // Ends the test at the first form refused, as the fields compared below would then mean
        // nothing.
        ASSERT_TRUE(parseStation(c.text, s, error)) << c.text << ": " << error;
        EXPECT_EQ(s.name, c.name) << c.text;
        EXPECT_EQ(s.host, c.host) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.path, c.path) << c.text;
        EXPECT_EQ(s.token, c.token) << c.text;
        // The URL made for display must leave the token out, whatever form the station was given
        // in.
        EXPECT_EQ(stationUrl(s).find("token"), std::string::npos) << c.text;
    }
    Station v6;
    std::string error;
    // The host is held without brackets, so stationUrl has to put them back; otherwise :8080 would
    // read as one more group of the address.
    ASSERT_TRUE(parseStation("x=http://[fe80::1]:8080/?token=t", v6, error));
    EXPECT_EQ(stationUrl(v6), "http://[fe80::1]:8080/");

    // Each entry breaks one rule, and why is a fragment the error must contain: the message may be
    // reworded but has to go on naming the part at fault. Ports are tried just outside 1 to 65535,
    // and the long name has 43 bytes.
    const struct {
        const char *text, *why;
    } bad[] = {
        {"http://10.0.0.1:8080/", "NAME=URL"},
        {"=http://10.0.0.1:8080/", "name"},
        {"b\x01=http://10.0.0.1/", "name"},
        {"a name longer than forty bytes for a tile..=http://h/", "name"},
        {"b=https://10.0.0.1/", "http://"},
        {"b=10.0.0.1:8080", "http://"},
        {"b=http://", "http://"},
        {"b=http://:8080/", "host"},
        {"b=http://h_1:8080/", "host"},
        {"b=http://user@h:8080/", "host"},
        {"b=http://h:0/", "port"},
        {"b=http://h:65536/", "port"},
        {"b=http://h:80x/", "port"},
        {"b=http://h:/", "port"},
        {"b=http://[::1/", "IPv6"},
        {"b=http://[nope]:80/", "IPv6"},
        {"b=http://[::1]x/", ":PORT"},
        {"b=http://h/a b", "path"},
        {"b=http://h/a/../b", "plain path"},
        {"b=http://h/?x=1", "token="},
        {"b=http://h/?token=", "token="},
        {"b=http://h/?token=a&x=1", "token"},
        {"b=http://h/?token=a%20b", "token"},
        {"b=http://h/#top", "path"},
    };
    for (const auto &c : bad) {
        Station s;
        std::string why;
        EXPECT_FALSE(parseStation(c.text, s, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
}

TEST(ClassroomStations, FilesAndTheWholeList)
{
    ScratchDir dir;
    // Mixes a comment, an empty line, an indented comment and CRLF endings. The temporary stream
    // closes at the end of the statement, so the file is complete before it is read.
    std::ofstream(dir.file("room.txt")) << "# room 2\n\nb1=http://10.0.0.1:8080/\n   # spare\r\n"
                                           "b2=http://10.0.0.2:8080/?token=abc\r\n";
    std::vector<Station> stations;
    std::string error;
    ASSERT_TRUE(readStationFile(dir.file("room.txt"), stations, error)) << error;
    ASSERT_EQ(stations.size(), 2u);
    // Also shows that the carriage return ending the line did not stick to the token.
    EXPECT_EQ(stations[1].token, "abc");
    EXPECT_TRUE(checkStations(stations, error));

    std::ofstream(dir.file("typo.txt")) << "b1=http://10.0.0.1:8080/\n#\nb2 http://10.0.0.2/\n";
    EXPECT_FALSE(readStationFile(dir.file("typo.txt"), stations, error));
    EXPECT_EQ(error, dir.file("typo.txt") + ":3: needs NAME=URL");
    EXPECT_FALSE(readStationFile(dir.file("none.txt"), stations, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    // A device has no end and no line breaks: refused, not read into memory.
    EXPECT_FALSE(readStationFile("/dev/zero", stations, error));
    EXPECT_EQ(error, "/dev/zero: cannot be read");

    // Needs b1 still at the front of the list after the failed reads above; its copy makes the
    // doubled name.
    stations.push_back(stations[0]);
    EXPECT_FALSE(checkStations(stations, error));
    EXPECT_EQ(error, "two stations named \"b1\"");
    // An empty list is refused as well, so a classroom has at least one station.
    EXPECT_FALSE(checkStations({}, error));
    std::ofstream many(dir.file("many.txt"));
    // The <= writes one station more than allowed. The names differ, so only their number can be
    // the reason for the refusal.
    for (size_t i = 0; i <= STATIONS_MAX; i++)
        many << "b" << i << "=http://10.0.0.1/\n";
    // This stream is a named variable that outlives the read, so it must be closed by hand to
    // flush its last lines.
    many.close();
    std::vector<Station> crowd;
    // Reading the file does not apply the limit on stations; checkStations does.
    ASSERT_TRUE(readStationFile(dir.file("many.txt"), crowd, error));
    EXPECT_FALSE(checkStations(crowd, error));
    EXPECT_NE(error.find("more than"), std::string::npos);
}

TEST(ClassroomTiles, WhatAReplySays)
{
    // Two of the three checks fail, on either side of one that passes: the reading keeps just the
    // failing ones, in the order sent.
    const StationReading good =
        readStateReply(ok(benchState("Fresnel", false, {{"reference incidence", false}, {"object distance", true},
                                                         {"path difference", false}})));
    EXPECT_EQ(good.status, STATION_ONLINE);
    EXPECT_EQ(good.method, "Fresnel");
    EXPECT_FALSE(good.ready);
    ASSERT_EQ(good.failing.size(), 2u);
    EXPECT_EQ(good.failing[0].name, "reference incidence");
    EXPECT_EQ(good.failing[1].name, "path difference");
    EXPECT_EQ(good.failing[1].valueText, "12.0 mm");
    EXPECT_EQ(good.failing[1].boundText, "< 100 mm");

    // From here each variant starts as a good state and has one thing spoilt, so the refusal can
    // be traced to that one thing.
    json noVerdict = json::parse(benchState("Denisyuk", true, {{"a", true}}));
    noVerdict["bench"]["checks"][0].erase("ok");
    json textAsNumber = json::parse(benchState("Denisyuk", true, {}));
    textAsNumber["bench"]["methodName"] = 3;
    json longName = json::parse(benchState("Denisyuk", true, {}));
    longName["bench"]["methodName"] = std::string(201, 'x');
    json manyChecks = json::parse(benchState("Denisyuk", true, {}));
    // A valid check, repeated 17 times below, so that the count alone is wrong.
    const json oneCheck = json::parse(benchState("D", true, {{"a", true}}))["bench"]["checks"][0];
    manyChecks["bench"]["checks"] = json::array();
    for (int i = 0; i < 17; i++)
        manyChecks["bench"]["checks"].push_back(oneCheck);

    StationReply silent;
    StationReply locked;
    locked.httpStatus = 401;
    StationReply broken;
    broken.httpStatus = 500;
    // The body is empty and only the flag is set: the verdict has to come from the flag, as an
    // empty body would otherwise be reported as no JSON.
    StationReply huge = ok("");
    huge.tooLarge = true;
    // No answer makes a station offline; an answer that can't be used makes it bad, with a detail
    // naming the reason. The 100000 nested arrays are well-formed JSON, so they are refused for
    // lacking a bench, and reading them must not exhaust the stack.
    const struct {
        const char *what;
        StationReply reply;
        StationStatus status;
        const char *detail;
    } cases[] = {
        {"no answer", silent, STATION_OFFLINE, "no answer"},
        {"401", locked, STATION_BAD, "token"},
        {"500", broken, STATION_BAD, "HTTP 500"},
        {"over the cap", huge, STATION_BAD, "more than 1024 KiB"},
        {"no JSON", ok("<html>nginx</html>"), STATION_BAD, "no JSON"},
        {"cut JSON", ok(benchState("Denisyuk", true, {}).substr(0, 40)), STATION_BAD, "no JSON"},
        {"an array", ok("[1,2]"), STATION_BAD, "no bench"},
        {"no bench", ok("{\"elements\":[]}"), STATION_BAD, "no bench"},
        {"bench not an object", ok("{\"bench\":\"x\"}"), STATION_BAD, "no bench"},
        {"a check without verdict", ok(noVerdict.dump()), STATION_BAD, "a check"},
        {"a method as a number", ok(textAsNumber.dump()), STATION_BAD, "no method"},
        {"a text too long", ok(longName.dump()), STATION_BAD, "no method"},
        {"too many checks", ok(manyChecks.dump()), STATION_BAD, "no checks"},
        {"nested deep", ok(std::string(100000, '[') + std::string(100000, ']')), STATION_BAD, "no bench"},
    };
    for (const auto &c : cases) {
        const StationReading r = readStateReply(c.reply);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_NE(r.detail.find(c.detail), std::string::npos) << c.what << ": " << r.detail;
        // A refused reply lists no failing checks, not even those read before the fault was found.
        EXPECT_TRUE(r.failing.empty()) << c.what;
    }

    // An XML declaration may stand before the svg element.
    EXPECT_TRUE(planReplyUsable(ok("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>")));
    EXPECT_FALSE(planReplyUsable(ok("{}")));
    StationReply missing = ok("<svg/>");
    // The body is a usable plan here, so the refusal rests on the status alone.
    missing.httpStatus = 404;
    EXPECT_FALSE(planReplyUsable(missing));
}

// The time since the last change counts from a change of readiness, method,
// failing checks or whether it answers, never from a value or the laser.
TEST(ClassroomTiles, TheTimeOfTheLastChange)
{
    StationTile tile;
    tile.sinceMs = 1000;
    const auto reading = [](const char *method, bool ready, std::vector<std::pair<const char *, bool>> checks,
                            bool laser) { return readStateReply(ok(benchState(method, ready, checks, laser))); };
    // Each step is judged against the one before it, so their order matters: moving a row alters
    // what the next one tests.
    const struct {
        StationReading reading;
        bool changes;
    } steps[] = {
        {reading("Denisyuk", false, {{"a", false}, {"b", true}}, true), true},   // first heard
        {reading("Denisyuk", false, {{"a", false}, {"b", true}}, false), false},  // laser switched
        {reading("Denisyuk", false, {{"a", false}, {"b", false}}, false), true},  // another fails
        {reading("Denisyuk", false, {{"a", true}, {"b", false}}, false), true},   // a different one fails
        {reading("Denisyuk", true, {{"a", true}, {"b", true}}, false), true},
        {reading("Fresnel", true, {{"a", true}, {"b", true}}, false), true},
        {readStateReply(StationReply()), true},                                   // gone
        {readStateReply(StationReply()), false},
        {reading("Fresnel", true, {{"a", true}, {"b", true}}, false), true},      // back
    };
    long long now = 2000;
    // The clock advances with every step, changed or not. Step 0 at 2000 moves sinceMs from 1000
    // to 2000; step 1 at 3000 only switches the laser, so sinceMs stays 2000.
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++, now += 1000) {
        const long long before = tile.sinceMs;
        applyReading(tile, steps[i].reading, now, now + 5000);
        EXPECT_EQ(tile.sinceMs, steps[i].changes ? now : before) << "step " << i;
        // The wall clock is passed 5000 ahead of the other one, so this holds only if both stamps
        // are set by the same call and kept together.
        EXPECT_EQ(tile.sinceWallMs, tile.sinceMs + 5000) << "step " << i;
        // The reading itself is replaced at every step, even when the time of the last change is
        // kept.
        EXPECT_EQ(tile.reading.status, steps[i].reading.status) << "step " << i;
    }
    EXPECT_EQ(tile.reading.method, "Fresnel");
}

TEST(ClassroomTiles, StuckLongestFirst)
{
    // Builds a tile from just the fields the order depends on. A smaller since means a longer time
    // in that state.
    const auto tile = [](const char *name, StationStatus status, bool ready, long long since, bool exposing = false) {
        StationTile t;
        t.name = name;
        t.reading.status = status;
        t.reading.ready = ready;
        t.reading.exposing = exposing;
        t.sinceMs = since;
        return t;
    };
    std::vector<StationTile> tiles = {
        tile("ready-old", STATION_ONLINE, true, 100),     tile("stuck-new", STATION_ONLINE, false, 900),
        tile("gone", STATION_OFFLINE, false, 300),        tile("waiting", STATION_WAITING, false, 0),
        tile("stuck-old", STATION_ONLINE, false, 200),    tile("ready-new", STATION_ONLINE, true, 800),
        tile("junk", STATION_BAD, false, 250),            tile("stuck-b", STATION_ONLINE, false, 500),
        tile("stuck-a", STATION_ONLINE, false, 500),
        // exposing a bench its checks called not ready: busy, not stuck
        tile("exposing", STATION_ONLINE, false, 50, true),
    };
    sortTiles(tiles);
    std::vector<std::string> order;
    for (const StationTile &t : tiles)
        order.push_back(t.name);
    // Benches online but not ready lead, the longest wait first; the tie at 500 goes by name,
    // although stuck-b was listed before stuck-a. The exposing tile has the oldest time of the
    // benches online (50) and would come first if it counted as stuck. The waiting tile's 0 does
    // not lift it either.
    EXPECT_EQ(order, (std::vector<std::string>{"stuck-old", "stuck-a", "stuck-b", "stuck-new", "junk", "gone",
                                               "waiting", "exposing", "ready-old", "ready-new"}));
}

TEST(ClassroomTiles, ThePagesJson)
{
    StationTile stuck;
    stuck.index = 2;
    stuck.name = "b\xff 2";   // not UTF-8: replaced, not a failed page
    stuck.sinceMs = 1000;
    stuck.sinceWallMs = 1799000000000;
    stuck.planVersion = 3;
    applyReading(stuck, readStateReply(ok(benchState("Transfer", false, {{"path difference", false}}))), 1000,
                 1799000000000);
    StationTile gone;
    gone.name = "b1";
    applyReading(gone, readStateReply(StationReply()), 61500, 1799000060500);
    // The second argument is the time now, on the same clock as sinceMs: 63000 - 1000 gives 62
    // whole seconds, and 63000 - 61500 = 1500 ms gives 1, cut down and not rounded.
    const json page = json::parse(classroomJson({stuck, gone}, 63000));
    ASSERT_EQ(page["stations"].size(), 2u);
    const json &a = page["stations"][0], &b = page["stations"][1];
    EXPECT_EQ(a["index"], 2);
    EXPECT_EQ(a["name"], "b\xef\xbf\xbd 2");
    EXPECT_EQ(a["status"], "online");
    EXPECT_EQ(a["method"], "Transfer");
    EXPECT_EQ(a["ready"], false);
    EXPECT_EQ(a["laser"], true);
    EXPECT_EQ(a["failing"], json::parse(R"([{"name":"path difference","value":"12.0 mm","bound":"< 100 mm"}])"));
    EXPECT_EQ(a["forSeconds"], 62);
    // The wall time goes out as it was stored, in milliseconds.
    EXPECT_EQ(a["since"], 1799000000000);
    EXPECT_EQ(a["plan"], 3);
    EXPECT_EQ(b["status"], "offline");
    EXPECT_EQ(b["detail"], "no answer");
    // Null rather than an empty text or false, so the page can tell an unknown bench from one that
    // is not ready.
    EXPECT_TRUE(b["method"].is_null());
    EXPECT_TRUE(b["ready"].is_null());
    EXPECT_EQ(b["forSeconds"], 1);
    // A tile whose plan version was not set reports 0; polling below takes a version above 0 as a
    // sign that a plan has arrived.
    EXPECT_EQ(b["plan"], 0);
}

namespace {

// A station on the loopback, each on a server of its own so that one that
// stalls takes no thread from the others.
class TestStation {
public:
    explicit TestStation(std::function<void(httplib::Server &)> routes)
    {
        // Routes are added before the server runs. Handlers that capture a test's variables by
        // reference need them declared before the station, so that they outlive it.
        routes(m_server);
        // The socket is bound here, before the thread starts, so url() gives the right port as
        // soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~TestStation()
    {
        // Stop comes first, since the thread leaves listen_after_bind only then; a std::thread
        // destroyed without join would end the process. The join also waits for handlers still
        // running.
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string &path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// A socket listening on a port of the loopback the system picked.
int listenOnLoopback(int &port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then reads back which it was. The caller owns the returned descriptor and closes it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // The kernel completes connections into this queue by itself, so a poller can connect even
    // while the station is still busy with an earlier client.
    listen(fd, 4);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A station that sends its reply a byte at a time, each well within the
// read timeout, to one connection after another.
class DripStation {
public:
    DripStation()
    {
        // The descriptor and port are set before the thread that uses them starts.
        m_fd = listenOnLoopback(m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~DripStation()
    {
        // The thread notices the flag within one poll or one sleep, about 100 ms at most. The
        // socket is closed only after the join, so serve does not poll a closed descriptor.
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // Waits in slices of 50 ms instead of blocking in accept, which would not return to
            // look at m_stop if no one connected.
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept(m_fd, nullptr, nullptr);
            // The text has no blank line, so the headers never finish. At 100 ms a byte, its more
            // than 4000 bytes would take over 400 s.
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Slow: " +
                                      std::string(4000, 'x');
            for (size_t i = 0; i < reply.size() && !m_stop; i++) {
                // Without MSG_NOSIGNAL, a poller that hangs up would raise SIGPIPE and kill the
                // test program; this way send fails and the next client is served.
                if (send(client, &reply[i], 1, MSG_NOSIGNAL) != 1)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            close(client);
        }
    }
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Polls the stations of the texts ("NAME=URL") at a fast pace, each reply
// cut off after replyMs; false when a text is no station.
bool pollStations(const std::vector<std::string> &texts, int replyMs)
{
    std::vector<Station> stations;
    for (const std::string &text : texts) {
        Station s;
        std::string error;
        // All texts are parsed before polling starts, so a false return leaves no pollers running.
        if (!parseStation(text, s, error)) {
            ADD_FAILURE() << text << ": " << error;
            return false;
        }
        stations.push_back(s);
    }
    PollTimes times;
    // Milliseconds throughout. readMs limits one wait for data, replyMs the whole reply: a station
    // that drips a byte every 100 ms passes the first and is caught by the second.
    times.intervalMs = 50;
    times.connectMs = 300;
    times.readMs = 300;
    times.replyMs = replyMs;
    // Polling goes on after this function returns; the test ends it with stopPolling.
    startPolling(stations, times);
    return true;
}

// Shared between the stalled handler, which waits, and the end of the test, which lets it go. The
// mutex guards gStallOver.
std::mutex gStallMutex;
std::condition_variable gStallEnd;
bool gStallOver = false;

// The pointer leads into the caller's vector and holds only while that vector lives unchanged;
// null when no tile has the name.
const StationTile *tileNamed(const std::vector<StationTile> &tiles, const std::string &name)
{
    for (const StationTile &t : tiles)
        if (t.name == name)
            return &t;
    return nullptr;
}

}  // namespace

// Stations that answer, stall, drip, flood, refuse or want a token, polled
// side by side: the stalled and the dripping one are offline while the others
// go on being read, and the pollers end at once even so.
TEST(ClassroomPolling, EveryStationOnItsOwn)
{
    // These variables are used by handlers on server threads, so they are declared before the
    // stations and are destroyed after them.
    std::atomic<int> goodPolls{0};
    std::atomic<int> plan{1};
    std::string authorization;
    std::mutex authorizationMutex;
    TestStation good([&](httplib::Server &s) {
        // The station is given as /bench/, so answering here shows that the path of its URL is put
        // before state.json and plan.svg.
        s.Get("/bench/state.json", [&](const httplib::Request &, httplib::Response &res) {
            goodPolls++;
            res.set_content(benchState("Fresnel", false, {{"object distance", false}}), "application/json");
        });
        s.Get("/bench/plan.svg", [&](const httplib::Request &, httplib::Response &res) {
            res.set_content("<svg id=\"p" + std::to_string(plan.load()) + "\"/>", "image/svg+xml");
        });
    });
    TestStation stalled([](httplib::Server &s) {
        s.Get("/state.json", [](const httplib::Request &, httplib::Response &res) {
            std::unique_lock<std::mutex> lock(gStallMutex);
            // Far longer than the 300 ms read timeout. The predicate guards against spurious
            // wake-ups and against a release that came before the wait; the 10 s bound the wait if
            // no release comes.
            gStallEnd.wait_for(lock, std::chrono::seconds(10), [] { return gStallOver; });
            res.set_content("{}", "application/json");
        });
    });
    TestStation flood([](httplib::Server &s) {
        s.Get("/state.json", [](const httplib::Request &, httplib::Response &res) {
            // One byte over the cap, the smallest reply that has to be refused.
            res.set_content(std::string(STATE_REPLY_MAX + 1, ' '), "application/json");
        });
    });
    TestStation locked([&](httplib::Server &s) {
        s.Get("/state.json", [&](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard<std::mutex> lock(authorizationMutex);
                authorization = req.get_header_value("Authorization");
            }
            // The token must travel as a Bearer header, and a request that also carries it in the
            // query is turned away. So the station named locked can be online only if the poller
            // moved the token out of the URL.
            if (req.get_header_value("Authorization") != "Bearer s3cret-t0ken" || req.has_param("token")) {
                res.status = 401;
                return;
            }
            res.set_content(benchState("Transfer", true, {{"path difference", true}}), "application/json");
        });
    });

    DripStation drip;
    // Seven stations on six addresses: locked and wrong share a server and differ only in their
    // token. The last one names port 1, where no server of this test listens. The 600 ms are the
    // limit for a whole reply.
    ASSERT_TRUE(pollStations({"good=" + good.url("/bench/"), "stalled=" + stalled.url(), "drip=" + drip.url(),
                              "flood=" + flood.url(), "locked=" + locked.url("/?token=s3cret-t0ken"),
                              "wrong=" + locked.url("/?token=guess"), std::string("nobody=http://127.0.0.1:1/")},
                             600));

    std::vector<StationTile> tiles;
    // Settled means every station has had one verdict and the good one's plan has come too, since
    // it is fetched separately from the state.
    const auto settled = [&] {
        tiles = currentTiles();
        for (const StationTile &t : tiles)
            if (t.reading.status == STATION_WAITING)
                return false;
        return tileNamed(tiles, "good")->planVersion > 0;
    };
    // Gives up after about 4 s (200 waits of 20 ms); the assertion then asks once more and fails
    // if something is still waiting.
    for (int i = 0; i < 200 && !settled(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(settled());
    const int pollsSoFar = goodPolls;
    // Longer than both the 300 ms read limit and the 600 ms reply limit. At a 50 ms pace the good
    // station could be polled about a dozen times meanwhile; asking for 4 leaves room for a slow
    // machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));   // beyond one stalled poll
    EXPECT_GE(goodPolls - pollsSoFar, 4) << "the good station waited for the stalled one";

    tiles = currentTiles();
    ASSERT_EQ(tiles.size(), 7u);
    // g refers into tiles, so tiles must not be assigned again below; later looks call
    // currentTiles() afresh.
    const StationTile &g = *tileNamed(tiles, "good");
    EXPECT_EQ(g.reading.status, STATION_ONLINE);
    EXPECT_EQ(g.reading.method, "Fresnel");
    ASSERT_EQ(g.reading.failing.size(), 1u);
    EXPECT_EQ(g.reading.failing[0].name, "object distance");
    EXPECT_EQ(tileNamed(tiles, "stalled")->reading.status, STATION_OFFLINE);
    EXPECT_EQ(tileNamed(tiles, "drip")->reading.status, STATION_OFFLINE);
    EXPECT_EQ(tileNamed(tiles, "nobody")->reading.status, STATION_OFFLINE);
    // Bad and not offline: this station does answer, only with too much.
    EXPECT_EQ(tileNamed(tiles, "flood")->reading.status, STATION_BAD);
    EXPECT_NE(tileNamed(tiles, "flood")->reading.detail.find("more than"), std::string::npos);
    EXPECT_EQ(tileNamed(tiles, "locked")->reading.status, STATION_ONLINE);
    EXPECT_EQ(tileNamed(tiles, "locked")->reading.method, "Transfer");
    EXPECT_EQ(tileNamed(tiles, "wrong")->reading.status, STATION_BAD);
    EXPECT_NE(tileNamed(tiles, "wrong")->reading.detail.find("token"), std::string::npos);
    // A plan fetched again, but the same, is no new plan.
    const int version = g.planVersion;
    // Plans are looked up by the station's index, not its place among the tiles, whose order can
    // change.
    EXPECT_EQ(*stationPlan(g.index), "<svg id=\"p1\"/>");
    // Null both for a station without a plan and for an index beyond the list.
    EXPECT_EQ(stationPlan(tileNamed(tiles, "flood")->index), nullptr);
    EXPECT_EQ(stationPlan(99), nullptr);
    // The temporary vector lives to the end of the full expression, so the pointer into it still
    // holds when planVersion is read.
    EXPECT_EQ(tileNamed(currentTiles(), "good")->planVersion, version);
    plan = 2;
    // Waits up to about 2 s for the next fetch to bring the changed text.
    for (int i = 0; i < 100 && tileNamed(currentTiles(), "good")->planVersion == version; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Exactly one more: the new plan counts once, however often it was fetched since.
    EXPECT_EQ(tileNamed(currentTiles(), "good")->planVersion, version + 1);
    EXPECT_EQ(*stationPlan(g.index), "<svg id=\"p2\"/>");

    // Called while the stalled handler is still held, so the pollers have to end without its
    // reply. Stopping also empties the list of tiles.
    stopPolling();
    EXPECT_TRUE(currentTiles().empty());
    {
        std::lock_guard<std::mutex> lock(gStallMutex);
        // Set under the mutex, or a handler between testing the flag and going to sleep could miss
        // the notification. Without this release, the stalled station's destructor would wait in
        // join for the rest of the 10 s.
        gStallOver = true;
    }
    gStallEnd.notify_all();
}

// The recorder's reading of an event stream, fed in pieces cut anywhere:
// comments (the run's name), events with their ids, CRLF lines, several data
// lines joined; a line longer than any event ends the stream.
TEST(SseFeed, EventsAndCommentsWhereverThePiecesAreCut)
{
    const std::string stream = ": run 1767571234567\n\nid: 1\ndata: {\"event\":\"start\"}\n\n"
                               ": quiet\r\n\r\nid: 2\r\ndata: a\r\ndata: b\r\n\r\ndata: no id\n\n";
    // With sizes from 1 byte to the whole stream, every position becomes a cut at some point,
    // including the one between a carriage return and its line feed.
    for (size_t cut = 1; cut <= stream.size(); cut++) {
        // The reader carries unfinished lines and events from call to call, so each size starts
        // with a new one.
        SseReader reader;
        std::vector<std::string> got;
        for (size_t at = 0; at < stream.size(); at += cut)
            ASSERT_TRUE(sseFeed(
                reader, stream.data() + at, std::min(cut, stream.size() - at),
                [&](const std::string &comment) { got.push_back("comment " + comment); },
                [&](const std::string &id, const std::string &data) { got.push_back(id + " " + data); }));
        // Data lines of one event are joined by a line feed. The last event has no id of its own
        // and so repeats the last one seen, 2, as the event stream standard has it.
        EXPECT_EQ(got, (std::vector<std::string>{"comment run 1767571234567", "1 {\"event\":\"start\"}",
                                                 "comment quiet", "2 a\nb", "2 no id"}))
            << "pieces of " << cut;
    }
    SseReader reader;
    // One character over the limit and no line end: false tells the caller to give up the stream
    // rather than store more.
    const std::string endless(SSE_LINE_MAX + 1, 'x');
    EXPECT_FALSE(sseFeed(reader, endless.data(), endless.size(), [](const std::string &) {},
                         [](const std::string &, const std::string &) {}));
}

namespace {

// One reply as sent and what the reader must make of it. The status stays 0 when no status line
// was understood, and a failed reply leaves no body.
struct ReplyCase {
    const char *what;
    std::string bytes;
    ReplyState state;
    int status;
    std::string body;
};

// Sized for a reader with a 64-byte body cap: a declared length of 65 fails before any body
// arrives, while the chunk of hex 40 = 64 bytes just fits and the following chunk of 1 goes over.
// The 2;x=y chunk carries an extension, which is skipped.
const ReplyCase REPLIES[] = {
    {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", REPLY_DONE, 200, "hello"},
    {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2;x=y\r\nlo\r\n0\r\n\r\n", REPLY_DONE,
     200, "hello"},
    {"empty", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", REPLY_DONE, 401, ""},
    {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", REPLY_DONE, 200, "ok"},
    {"no status line", "SSH-2.0-OpenSSH\r\n\r\n", REPLY_FAILED, 0, ""},
    {"a body beyond the cap", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n", REPLY_FAILED, 200, ""},
    {"chunks beyond the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'a') +
                                  "\r\n1\r\n", REPLY_FAILED, 200, ""},
    {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", REPLY_FAILED, 200, ""},
    {"a header line that never ends", "HTTP/1.1 200 OK\r\nX-Endless: " + std::string(100000, 'x'), REPLY_FAILED, 200, ""},
    {"too many header lines", "HTTP/1.1 200 OK\r\n" + [] {
         // 200 lines of 6 bytes come to just 1200 bytes, so this case is about the number of
         // header lines, not their size.
         std::string h;
         for (int i = 0; i < 200; i++)
             h += "X: v\r\n";
         return h;
     }(), REPLY_FAILED, 200, ""},
    {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", REPLY_FAILED, 200, ""},
};

}  // namespace

// Every reply read whole, a byte at a time and in one piece alike; a reply
// beyond a cap fails having taken no more than the cap's bytes.
TEST(ClassroomReplies, ReadWithCaps)
{
    for (const ReplyCase &c : REPLIES) {
        // Single bytes split every token, 7 cuts at uneven places, and the full size gives it all
        // in one call; the outcome must not depend on it.
        for (size_t piece : {size_t(1), size_t(7), c.bytes.size()}) {
            ReplyReader r(64);
            size_t taken = 0;
            // Feeding stops once the reader is done or has failed; taken adds up what it says it
            // consumed, not what was offered.
            for (size_t at = 0; at < c.bytes.size() && r.m_state == REPLY_READING; at += piece)
                taken += replyFeed(r, c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
            EXPECT_EQ(r.m_state, c.state) << c.what << " in pieces of " << piece;
            EXPECT_EQ(r.m_status, c.status) << c.what;
            EXPECT_EQ(r.m_body, c.body) << c.what;
            // The header cap plus the 64 bytes allowed for the body.
            EXPECT_LE(taken, REPLY_HEADER_BYTES_MAX + 64) << c.what;
        }
    }
}

namespace {

// A station whose reply headers never end: one header line that grows for
// ever, or ever more short lines, as fast as the poller takes them. It
// counts what the poller took on its longest connection.
class EndlessHeaderStation {
public:
    explicit EndlessHeaderStation(const std::string &repeated) : m_repeated(repeated)
    {
        m_fd = listenOnLoopback(m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessHeaderStation()
    {
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    size_t mostTaken() const { return m_mostTaken; }

private:
    void serve()
    {
        // Filled to at least 64 KiB so that few send calls are needed and the poller, not this
        // loop, sets the pace.
        std::string block = "HTTP/1.1 200 OK\r\n";
        while (block.size() < 65536)
            block += m_repeated;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept(m_fd, nullptr, nullptr);
            size_t sent = 0;
            // There is no end to the sending: only the other side hanging up or m_stop leaves this
            // loop.
            while (!m_stop) {
                pollfd out{client, POLLOUT, 0};
                if (poll(&out, 1, 50) <= 0)
                    continue;
                // MSG_DONTWAIT keeps a full buffer from blocking the thread, which would hold up
                // the destructor's join. EAGAIN then just means trying again.
                const ssize_t n = send(client, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno == EAGAIN)
                    continue;
                if (n <= 0)
                    break;
                // Counts what the kernel accepted, which includes bytes left in socket buffers
                // that the poller did not read. The tests' limits allow for that.
                sent += static_cast<size_t>(n);
            }
            close(client);
            // Updated when a connection ends, not while it runs. serve is the only writer, so
            // reading and then storing needs no compare-exchange.
            m_mostTaken = std::max<size_t>(m_mostTaken, sent);
        }
    }
    std::string m_repeated;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_mostTaken{0};
    std::thread m_thread;
};

}  // namespace

// Such a station is offline, and the poller stops reading it at its caps:
// what it took is the socket buffers' worth, not the reply time's.
TEST(ClassroomPolling, EndlessHeadersAreCutAtTheirCaps)
{
    EndlessHeaderStation longLine("x"), manyLines("X-Line: v\r\n");
    // The reply limit of 2000 ms is longer than the 1500 ms waited below, so a station already
    // offline by then was cut off by the caps and not by the clock.
    ASSERT_TRUE(pollStations({"line=" + longLine.url(), "lines=" + manyLines.url()}, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Taken before stopPolling, which empties the list.
    const std::vector<StationTile> tiles = currentTiles();
    stopPolling();
    for (const char *name : {"line", "lines"})
        EXPECT_EQ(tileNamed(tiles, name)->reading.status, STATION_OFFLINE) << name;
    // Loopback socket buffers hold a few megabytes at most.
    EXPECT_LT(longLine.mostTaken(), size_t(16) << 20);
    EXPECT_LT(manyLines.mostTaken(), size_t(16) << 20);
}

// The lesson's recorder reads a station's event stream with the same caps:
// endless reply headers cost it a socket buffer's worth, and store nothing.
TEST(ClassroomRecording, EndlessHeadersAreCutAtTheirCaps)
{
    // Declared before the stations and the store's use, so the folder is removed last.
    ScratchDir scratch;
    std::string error;
    ASSERT_TRUE(lessonOpen(scratch.file("lesson.sqlite"), error)) << error;
    EndlessHeaderStation longLine("x"), manyLines("X-Line: v\r\n");
    std::vector<Station> stations(2);
    ASSERT_TRUE(parseStation("line=" + longLine.url(), stations[0], error));
    ASSERT_TRUE(parseStation("lines=" + manyLines.url(), stations[1], error));
    // The short retry time lets the recorder connect again several times within the 1500 ms, so
    // the largest of several connections is measured.
    RecordTimes times;
    times.readMs = 500;
    times.retryMs = 100;
    startRecording(stations, times);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The recorder is stopped before the store is closed, so that it has no closed store to write
    // to.
    stopRecording();
    lessonClose();
    std::vector<LessonStation> stored;
    ASSERT_TRUE(lessonRead(scratch.file("lesson.sqlite"), stored, error)) << error;
    // Both stations are on record even though neither delivered an event.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].events.empty());
    EXPECT_TRUE(stored[1].events.empty());
    EXPECT_LT(longLine.mostTaken(), size_t(16) << 20);
    EXPECT_LT(manyLines.mostTaken(), size_t(16) << 20);
}
