#include "serve/serve_events.h"
#include "serve/serve_server.h"

#include "support/scratch_dir.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char INDEX[] = "<!DOCTYPE html><title>bench</title>";
const char TOKEN[] = "5f0c1d2e3a4b59687766554433221100ffeeddccbbaa99887766554433221100";

// A raw connection to the server, for what a well-behaved client never sends.
class RawClient {
public:
    // From the loopback address from (another machine's stand-in) when given.
    explicit RawClient(int port, const char *from = nullptr)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, from, &source.sin_addr);
            bind(m_fd, reinterpret_cast<sockaddr *>(&source), sizeof source);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(m_fd); }
    bool connected() const { return m_connected; }
    bool send(const std::string &text) { return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t)text.size(); }
    // What arrives until the server closes or seconds pass; closed tells which.
    std::string receive(double seconds, bool *closed = nullptr, const char *until = nullptr)
    {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool ended = false;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ended = true;
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
            if (until && got.find(until) != std::string::npos)
                break;
        }
        if (closed)
            *closed = ended;
        return got;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

int statusOf(const std::string &response)
{
    // In "HTTP/1.1 200 OK" the status starts at offset 9. Anything too short to hold one, such as
    // an empty reply, gives 0, which the callers read as no answer.
    return response.size() > 12 && response.compare(0, 5, "HTTP/") == 0 ? std::atoi(response.c_str() + 9) : 0;
}

class ServeServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetServeEvents();
        publishServeSnapshot(nullptr);
        // The style sheet and the script contain just their own names, so a body shows which file
        // was served.
        for (const char *name : {"index.html", "bench.css", "bench.js"})
            std::ofstream(m_web.file(name)) << (std::string(name) == "index.html" ? INDEX : name);
    }
    void TearDown() override
    {
        // Runs as well after tests that stopped the server themselves or never got it started, so
        // stopServe has to accept both. It comes first so that the server no longer runs while its
        // snapshot and events are cleared.
        stopServe();
        publishServeSnapshot(nullptr);
        resetServeEvents();
    }
    ServeSettings settings(const std::string &token = "")
    {
        ServeSettings s;
        s.address.host = "127.0.0.1";
        // Port 0 lets the system pick a free one, which servePort() then reports, so tests do not
        // collide with other programs.
        s.address.port = 0;
        s.token = token;
        s.webDir = m_web.path();
        return s;
    }
    void start(const ServeSettings &s)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its next
        // request.
        ASSERT_TRUE(startServe(s));
        ASSERT_GT(servePort(), 0);
    }
    httplib::Client client()
    {
        httplib::Client c("127.0.0.1", servePort());
        c.set_read_timeout(10, 0);
        return c;
    }
    void publish(const std::string &state, const std::string &plan)
    {
        // Each publication hands over a new object instead of changing the one the server may
        // still be reading.
        auto s = std::make_shared<ServeSnapshot>();
        s->stateJson = state;
        s->planSvg = plan;
        publishServeSnapshot(s);
    }
    ScratchDir m_web;
};

}  // namespace

TEST_F(ServeServer, PagesSnapshotAndHealth)
{
    start(settings());
    httplib::Client c = client();
    auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, INDEX);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(c.Get("/bench.js")->body, "bench.js");
    EXPECT_EQ(c.Get("/bench.css")->get_header_value("Content-Type"), "text/css; charset=utf-8");
    EXPECT_EQ(c.Get("/healthz")->body, "ok\n");

    // Before the first frame there is nothing to read yet.
    EXPECT_EQ(c.Get("/state.json")->status, 503);
    publish("{\"a\": 1}\n", "<svg/>");
    auto state = c.Get("/state.json");
    EXPECT_EQ(state->status, 200);
    EXPECT_EQ(state->body, "{\"a\": 1}\n");
    EXPECT_EQ(state->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(state->get_header_value("Cache-Control"), "no-store");
    auto plan = c.Get("/plan.svg");
    EXPECT_EQ(plan->body, "<svg/>");
    EXPECT_EQ(plan->get_header_value("Content-Type"), "image/svg+xml");
    // A later snapshot replaces the earlier one for the next request.
    publish("{\"a\": 2}\n", "<svg/>");
    EXPECT_EQ(c.Get("/state.json")->body, "{\"a\": 2}\n");
    // A query does not change what is served.
    EXPECT_EQ(c.Get("/plan.svg?frame=12")->body, "<svg/>");

    // The replayed hologram: none before an exposure, then the last one's PNG.
    EXPECT_EQ(c.Get("/replay.png")->status, 404);
    auto withPicture = std::make_shared<ServeSnapshot>();
    withPicture->stateJson = "{}";
    withPicture->replayPng = "\x89PNG";
    publishServeSnapshot(withPicture);
    auto replay = c.Get("/replay.png?exposure=3");
    EXPECT_EQ(replay->status, 200);
    EXPECT_EQ(replay->body, "\x89PNG");
    EXPECT_EQ(replay->get_header_value("Content-Type"), "image/png");
}

TEST_F(ServeServer, OnlyTheNamedFilesAndOnlyReading)
{
    // A file beside the web folder that no path may reach.
    std::ofstream(m_web.file("../secret.txt")) << "secret";
    start(settings());
    publish("{}", "<svg/>");
    for (const char *path : {"/index.html/../../secret.txt", "/../secret.txt", "/%2e%2e/secret.txt",
                             "/..%2fsecret.txt", "/bench.js/", "/index.html", "//etc/passwd", "/web/bench.js",
                             "/state.json/x", "/nothing"}) {
        RawClient raw(servePort());
        ASSERT_TRUE(raw.connected());
        raw.send(std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        const std::string response = raw.receive(10);
        EXPECT_EQ(statusOf(response), 404) << path;
        EXPECT_EQ(response.find("secret"), std::string::npos) << path;
    }
    std::remove(m_web.file("../secret.txt").c_str());

    httplib::Client c = client();
    for (const char *method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        httplib::Request req;
        req.method = method;
        req.path = "/state.json";
        httplib::Response res;
        httplib::Error error;
        ASSERT_TRUE(c.send(req, res, error)) << method;
        EXPECT_EQ(res.status, 405) << method;
        EXPECT_EQ(res.get_header_value("Allow"), "GET, HEAD") << method;
    }
    // A method the parser does not know at all.
    RawClient raw(servePort());
    raw.send("BREW /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusOf(raw.receive(10)), 400);
    EXPECT_EQ(c.Head("/state.json")->status, 200);
}

TEST_F(ServeServer, OversizedRequestsAreRefused)
{
    start(settings());
    publish("{}", "<svg/>");
    struct Case {
        const char *what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"long path", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 414},
        {"long header", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(9000, 'b') + "\r\n\r\n", 400},
        {"body on a read", "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\n", 413},
        {"many headers", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + [] {
             std::string h;
             for (int i = 0; i < 2000; i++)
                 h += "X-" + std::to_string(i) + ": v\r\n";
             return h;
         }() + "\r\n", 431},
        {"chunked body on a read", "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   "5\r\nGET /\r\n", 413},
    };
    for (const Case &c : cases) {
        RawClient raw(servePort());
        raw.send(c.request);
        bool closed = false;
        const std::string response = raw.receive(10, &closed, "\r\n\r\n");
        const int status = statusOf(response);
        // Refused either with the status or by closing at once; never served.
        if (status != 0)
            EXPECT_EQ(status, c.status) << c.what;
        else
            EXPECT_TRUE(closed) << c.what;
    }
    // The server still serves afterwards.
    EXPECT_EQ(client().Get("/state.json")->status, 200);
}

TEST_F(ServeServer, TokenGuardsEveryPath)
{
    start(settings(TOKEN));
    publish("{}", "<svg/>");
    httplib::Client c = client();
    const std::string good = std::string("Bearer ") + TOKEN;
    // The empty entry stands for no header at all. The others are a scheme without a token, the
    // right token under the wrong scheme, and tokens one digit short, one too long, wrong in the
    // last digit and far too long. TOKEN ends in 0, so putting 1 there does change it.
    const std::string wrongHeaders[] = {"", "Bearer", "Bearer ", "Basic " + std::string(TOKEN),
                                        good.substr(0, good.size() - 1), good + "0", good.substr(0, good.size() - 1) + "1",
                                        "Bearer " + std::string(4000, 'f')};
    // Even the health check and the static files ask for the token. /events has to answer 401 and
    // end there, since a stream left open would hold up the client.
    for (const char *path : {"/", "/state.json", "/plan.svg", "/events", "/healthz", "/bench.js"}) {
        for (const std::string &header : wrongHeaders) {
            httplib::Headers headers;
            if (!header.empty())
                headers.emplace("Authorization", header);
            auto res = c.Get(path, headers);
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(res->status, 401) << path << " with " << header.substr(0, 20);
            EXPECT_EQ(res->body, "") << path;
            EXPECT_EQ(res->get_header_value("WWW-Authenticate"), "Bearer");
        }
        // Neither a longer token nor the parameter name in another case is accepted.
        for (const std::string &query : {std::string("?token="), std::string("?token=abc"), "?token=" + std::string(TOKEN) + "0",
                                        "?Token=" + std::string(TOKEN)})
            EXPECT_EQ(c.Get(std::string(path) + query)->status, 401) << path << query;
    }
    // A wrong header is not rescued by a right query.
    EXPECT_EQ(c.Get(std::string("/state.json?token=") + TOKEN, {{"Authorization", "Bearer nope"}})->status, 401);
    EXPECT_EQ(c.Get("/state.json", {{"Authorization", good}})->status, 200);
    EXPECT_EQ(c.Get(std::string("/state.json?token=") + TOKEN)->status, 200);
    // The token is found behind another parameter too, so it need not come first in the query.
    EXPECT_EQ(c.Get(std::string("/plan.svg?frame=3&token=") + TOKEN)->body, "<svg/>");
}

TEST_F(ServeServer, ClientsBeyondTheLimitGet503)
{
    ServeSettings s = settings();
    s.maxClients = 2;
    s.keepAliveSeconds = 30;
    start(s);
    publish("{}", "<svg/>");
    // Two kept-alive connections hold both places.
    RawClient first(servePort()), second(servePort());
    for (RawClient *raw : {&first, &second}) {
        raw->send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(statusOf(raw->receive(10, nullptr, "ok\n")), 200);
    }
    RawClient third(servePort());
    third.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    bool closed = false;
    const std::string refused = third.receive(10, &closed);
    EXPECT_EQ(statusOf(refused), 503);
    EXPECT_TRUE(closed);
    // A place freed is taken again.
    second.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    second.receive(10, &closed);
    EXPECT_TRUE(closed);
    int status = 0;
    for (int i = 0; i < 200 && status != 200; i++) {
        RawClient next(servePort());
        next.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        status = statusOf(next.receive(10));
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, 200);
    // The first connection, admitted before, is still served.
    first.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusOf(first.receive(10, nullptr, "ok\n")), 200);
}

TEST_F(ServeServer, SlowClientIsDroppedAfterTheReadTimeout)
{
    ServeSettings s = settings();
    s.readTimeoutSeconds = 1;
    start(s);
    RawClient slow(servePort());
    slow.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    bool closed = false;
    slow.receive(15, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(client().Get("/healthz")->status, 200);
}

// Without a token the view is the loopback's: a Host of any other name is
// refused (DNS rebinding); with a token the token decides.
TEST_F(ServeServer, TheLoopbackViewAnswersLoopbackHostsOnly)
{
    const struct {
        const char *host;
        int status;
    } cases[] = {
        {"127.0.0.1:8080", 200}, {"localhost", 200}, {"LocalHost:80", 200}, {"[::1]:8080", 200}, {"127.1.2.3", 200},
        {"evil.example", 403}, {"127.0.0.1.evil.example:8080", 403}, {"[2001:db8::1]", 403}, {"evil:80:80", 403},
    };
    start(settings());
    for (const auto &c : cases) {
        RawClient raw(servePort());
        raw.send(std::string("GET /healthz HTTP/1.1\r\nHost: ") + c.host + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(statusOf(raw.receive(10)), c.status) << c.host;
    }
    stopServe();
    start(settings(TOKEN));
    httplib::Client c = client();
    EXPECT_EQ(c.Get(std::string("/healthz?token=") + TOKEN, {{"Host", "bench.example"}})->status, 200);
}

// The snapshot's age comes with it, so that a page can tell a trainer that
// stopped drawing from one whose bench stands still.
TEST_F(ServeServer, TheSnapshotSaysItsAge)
{
    start(settings());
    publish("{}", "<svg/>");
    httplib::Client c = client();
    for (const char *path : {"/state.json", "/plan.svg"}) {
        const httplib::Result fresh = c.Get(path);
        ASSERT_TRUE(fresh) << path;
        EXPECT_LT(std::stoll(fresh->get_header_value("X-Snapshot-Age-Ms")), 1000) << path;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const httplib::Result old = c.Get("/state.json");
    ASSERT_TRUE(old);
    EXPECT_GE(std::stoll(old->get_header_value("X-Snapshot-Age-Ms")), 1000);
    publish("{}", "<svg/>");
    EXPECT_LT(std::stoll(c.Get("/state.json")->get_header_value("X-Snapshot-Age-Ms")), 1000);
}

// Ranges are not served: every form gets the whole document, so that a
// list of ranges cannot multiply it.
TEST_F(ServeServer, RangesAnswerTheWholeDocument)
{
    start(settings());
    const std::string state = "{\"bench\":\"" + std::string(4000, 'x') + "\"}";
    publish(state, "<svg/>");
    std::string many = "bytes=0-";
    for (int i = 0; i < 2700; i++)
        many += ",0-";
    const std::string forms[] = {"bytes=0-", "bytes=0-9", "bytes=-5", "bytes=0-0,1-1", many};
    httplib::Client c = client();
    for (const std::string &range : forms) {
        const httplib::Result res = c.Get("/state.json", {{"Range", range}});
        ASSERT_TRUE(res) << range.substr(0, 20);
        EXPECT_EQ(res->status, 200) << range.substr(0, 20);
        EXPECT_EQ(res->body, state) << range.substr(0, 20);
        EXPECT_EQ(res->get_header_value("Accept-Ranges"), "none");
    }
}

// Slow headers and idle connections from one machine hold neither a serving
// thread nor the server's share of files: another's request is answered at
// once, and the hostile machine's connections beyond its share are refused.
TEST_F(ServeServer, SlowAndIdleConnectionsStarveNoOne)
{
    ServeSettings s = settings();
    s.keepAliveSeconds = 30;   // the idle ones stay while the test looks, however slowly it runs
    start(s);
    std::vector<std::unique_ptr<RawClient>> hostile;
    for (int i = 0; i < 80; i++) {
        hostile.emplace_back(new RawClient(servePort(), "127.0.0.2"));
        hostile.back()->send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    for (int i = 0; i < 200; i++)
        hostile.emplace_back(new RawClient(servePort(), "127.0.0.2"));
    httplib::Client c("127.0.0.1", servePort());
    c.set_connection_timeout(1, 0);
    c.set_read_timeout(1, 0);
    const httplib::Result res = c.Get("/healthz");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    // The last of the idle ones came beyond the machine's share: closed at once.
    bool closed = false;
    const std::string refused = hostile.back()->receive(2, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(statusOf(refused), 503);
    // A slow one is dropped within the header time, told so.
    const std::string dropped = hostile.front()->receive(10, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(statusOf(dropped), 408);
}

TEST_F(ServeServer, EventStreamResumesAndEndsWithTheServer)
{
    start(settings());
    addServeEvent("{\"event\":\"start\"}");
    addServeEvent("{\"event\":\"laser\",\"on\":true}");
    RawClient stream(servePort());
    stream.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    std::string got = stream.receive(10, nullptr, "id: 2\n");
    EXPECT_EQ(statusOf(got), 200);
    EXPECT_NE(got.find("text/event-stream"), std::string::npos);
    EXPECT_NE(got.find("id: 1\ndata: {\"event\":\"start\"}\n\n"), std::string::npos);
    // The stream names its run first, the same for every stream of this start.
    const size_t runAt = got.find("\r\n\r\n");
    ASSERT_NE(runAt, std::string::npos);
    const std::string body = got.substr(runAt + 4);
    const size_t named = body.find(": run ");
    ASSERT_NE(named, std::string::npos) << body;
    const std::string run = body.substr(named, body.find('\n', named) - named);
    EXPECT_LT(named, body.find("id: 1\n"));
    // Events added later arrive on the open stream.
    addServeEvent("{\"event\":\"laser\",\"on\":false}");
    got = stream.receive(10, nullptr, "id: 3\n");
    EXPECT_NE(got.find("id: 3\ndata: {\"event\":\"laser\",\"on\":false}\n\n"), std::string::npos);

    // A browser reconnecting after event 2 gets 3 on, and not 1 or 2 again.
    RawClient resumed(servePort());
    resumed.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nLast-Event-ID: 2\r\n\r\n");
    got = resumed.receive(10, nullptr, "id: 3\n");
    EXPECT_NE(got.find("id: 3\n"), std::string::npos);
    EXPECT_EQ(got.find("id: 1\n"), std::string::npos);
    EXPECT_EQ(got.find("id: 2\n"), std::string::npos);
    EXPECT_NE(got.find(run + "\n"), std::string::npos) << "another run named by a stream of the same start";

    // Stopping with both streams open ends them and returns.
    const auto before = std::chrono::steady_clock::now();
    stopServe();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(8));
    bool closed = false;
    stream.receive(10, &closed);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(serving());
}

TEST_F(ServeServer, StartFailsClearly)
{
    ServeSettings s = settings();
    s.webDir = m_web.file("missing");
    EXPECT_FALSE(startServe(s));
    EXPECT_FALSE(serving());
    // A port another program listens on.
    const int other = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one; getsockname below tells
    // which. The socket stays open and listening until the end, so that the port is really taken
    // when startServe tries it.
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(other, 1), 0);
    socklen_t length = sizeof address;
    getsockname(other, reinterpret_cast<sockaddr *>(&address), &length);
    ServeSettings taken = settings();
    taken.address.port = ntohs(address.sin_port);
    EXPECT_FALSE(startServe(taken));
    EXPECT_FALSE(serving());
    // A failed start leaves no port behind, so servePort() can be used to tell whether there is
    // one to connect to.
    EXPECT_EQ(servePort(), 0);
    close(other);
}

// Port sharing (httplib's default) let a second server start silently on a
// port and take every other request: neither order may share a port now.
TEST_F(ServeServer, APortIsNeverShared)
{
    httplib::Server sharing;   // the library's own options: port reuse on
    const int port = sharing.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    ServeSettings second = settings();
    second.address.port = port;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startServe(second));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "--serve: cannot listen on 127.0.0.1 port " + std::to_string(port) + ": port " + std::to_string(port) +
                  " is in use\n");

    start(settings());
    httplib::Server after;
    EXPECT_FALSE(after.bind_to_port("127.0.0.1", servePort())) << "a server after ours shared its port";
}
