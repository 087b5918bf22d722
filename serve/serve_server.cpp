/*
 * Serves HTTP from a fixed pool of worker threads, while the owner starts, stops and publishes
 * from outside. A connection is one job of the pool, and a request on it passes screen before it
 * reaches a route. Routes answer from pages loaded at start, the last published snapshot or the
 * event queue. Settings and pages have no lock, so they are written only while no server runs. The
 * server pointer, listener and port have none either, so starting, stopping and asking for them
 * belong on one thread.
 */
#include "serve/serve_server.h"

#include "serve/serve_events.h"
#include "serve/serve_token.h"
#include "platform/paths.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const size_t REQUEST_BODY_MAX = 4096;       // GET and HEAD carry none
const size_t HEADER_COUNT_MAX = 64;
const int SPARE_THREADS = 4;                // to tell the connections beyond the limit 503

// Whether the connection this thread serves came beyond the client limit.
thread_local bool tBeyondLimit = false;

struct PageFile {
    const char *path;   // as requested
    const char *name;   // in the web folder
    const char *type;
};
const PageFile PAGE_FILES[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/bench.css", "bench.css", "text/css; charset=utf-8"},
    {"/bench.js", "bench.js", "text/javascript; charset=utf-8"},
};

// A fixed set of threads, a few more than the clients served at once: a
// connection that starts while every client's place is taken is told 503 by
// one of the spare ones.
class ClientPool : public httplib::TaskQueue {
public:
    // The threads start in the body, after the members are initialised, because work() uses the
    // mutex, the queue and the counter at once.
    ClientPool(int clients, int threads) : m_clients(clients)
    {
        for (int i = 0; i < threads; i++)
            m_threads.emplace_back([this] { work(); });
    }
    void enqueue(std::function<void()> fn) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(fn));
        }
        m_ready.notify_one();
    }
    // Wakes every worker and waits for it. A worker leaves only when the queue is empty, so jobs
    // already queued still run.
    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shutdown = true;
        }
        m_ready.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [&] { return m_shutdown || !m_jobs.empty(); });
                // Woken with nothing queued means shutdown, as the wait above ends only for one or
                // the other.
                if (m_jobs.empty())
                    return;
                fn = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // fetch_add gives the count before this job. With 64 clients the 64th sees 63 and is
            // admitted, while the 65th sees 64, gives its place back and is still run, so that it
            // can be answered.
            const bool admitted = m_admitted.fetch_add(1) < m_clients;
            if (!admitted)
                m_admitted--;
            // Set anew for each job, since the thread is reused. screen runs inside fn() on this
            // same thread and reads it there.
            tBeyondLimit = !admitted;
            fn();
            if (admitted)
                m_admitted--;
        }
    }

    std::vector<std::thread> m_threads;
    std::list<std::function<void()>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_shutdown = false;
    const int m_clients;
    std::atomic<int> m_admitted{0};
};

httplib::Server *gServer = nullptr;
std::thread gListener;
int gPort = 0;
ServeSettings gSettings;
// Follows the order of PAGE_FILES: gPages[i] holds the text of PAGE_FILES[i].
std::string gPages[sizeof PAGE_FILES / sizeof PAGE_FILES[0]];

std::mutex gSnapshotMutex;
std::shared_ptr<const ServeSnapshot> gSnapshot;

// Hands out a shared copy, so the lock is held only for the copying and a snapshot replaced
// meanwhile lives on until its last reader is done.
std::shared_ptr<const ServeSnapshot> currentSnapshot()
{
    std::lock_guard<std::mutex> lock(gSnapshotMutex);
    return gSnapshot;
}

// Leaves the connection open for a further request, so it suits only a request without a body.
void refuse(httplib::Response &res, int status)
{
    res.status = status;
    res.set_content("", "text/plain");
}

// The library keeps a connection open unless the request asked to close it.
// A body stream that fails after the headers ends it: for a client beyond
// the limit, and for a request whose body would otherwise be read as the
// next request.
void refuseAndClose(httplib::Response &res, int status)
{
    res.status = status;
    res.set_header("Connection", "close");
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink &) { return false; });
}

// Judged by the headers alone, before a body is read. A Content-Length of "0" counts as none; any
// other text, even "00", counts as a body.
bool carriesBody(const httplib::Request &req)
{
    return req.has_header("Transfer-Encoding") ||
           (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

// An Authorization header decides alone: when it is wrong, a right token in the query does not
// help. An empty token in the settings lets every request in.
bool authorised(const httplib::Request &req)
{
    if (gSettings.token.empty())
        return true;
    if (req.has_header("Authorization"))
        return tokensEqual(bearerToken(req.get_header_value("Authorization")), gSettings.token);
    return req.has_param("token") && tokensEqual(req.get_param_value("token"), gSettings.token);
}

// Runs before routing. Handled sends the response as filled in here, Unhandled passes the request
// on to its route. The client limit comes first, so a connection beyond it gets 503 whatever it
// asks, and the token is checked last. The headers set at the end therefore appear only on answers
// from beyond this screen.
httplib::Server::HandlerResponse screen(const httplib::Request &req, httplib::Response &res)
{
    if (tBeyondLimit) {
        res.set_header("Retry-After", "1");
        refuseAndClose(res, 503);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.headers.size() > HEADER_COUNT_MAX) {
        refuseAndClose(res, 431);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD") {
        res.set_header("Allow", "GET, HEAD");
        if (carriesBody(req))
            refuseAndClose(res, 405);
        else
            refuse(res, 405);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (carriesBody(req)) {
        refuseAndClose(res, 413);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (!authorised(req)) {
        refuse(res, 401);
        res.set_header("WWW-Authenticate", "Bearer");
        return httplib::Server::HandlerResponse::Handled;
    }
    // Served as is: the library's Brotli costs a tenth of a second of CPU per
    // state, and browsers stalled on its stream. The request is the
    // library's own object, not const; only this screen changes it.
    const_cast<httplib::Request &>(req).headers.erase("Accept-Encoding");
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    return httplib::Server::HandlerResponse::Unhandled;
}

// The member pointer picks which text of the snapshot to send, so both routes share the 503 given
// until a first snapshot is published.
void serveSnapshotPart(httplib::Response &res, const std::string ServeSnapshot::*part, const char *type)
{
    std::shared_ptr<const ServeSnapshot> snapshot = currentSnapshot();
    if (!snapshot) {
        res.status = 503;
        res.set_header("Retry-After", "1");
        res.set_content("", "text/plain");
        return;
    }
    res.set_content((*snapshot).*part, type);
}

// The stream resumes after Last-Event-ID when the browser reconnects to the
// same run; a new stream starts with every event kept.
long long firstEventFor(const httplib::Request &req)
{
    if (!req.has_header("Last-Event-ID"))
        return 1;
    const std::string text = req.get_header_value("Last-Event-ID");
    char *end = nullptr;
    const long long last = std::strtoll(text.c_str(), &end, 10);
    // Text that is no plain number, or a number not yet given out, restarts at 1. With 10 as the
    // next id, "9" resumes at 10, while "10" must come from another run and starts over.
    if (end == text.c_str() || *end != '\0' || last < 0 || last >= nextServeEventId())
        return 1;
    return last + 1;
}

void serveEvents(const httplib::Request &req, httplib::Response &res)
{
    // The library calls the provider below again and again, after this function has returned. The
    // shared pointer keeps the stream's position alive and lets each call move it on.
    auto next = std::make_shared<long long>(firstEventFor(req));
    // Asks a reverse proxy that honours this header to pass events on at once instead of
    // collecting them.
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider("text/event-stream", [next](size_t, httplib::DataSink &sink) {
        std::vector<ServeEvent> events;
        // Blocks this worker until there are events or the ping time is over, so an open stream
        // holds one client place throughout.
        const long long skipped = waitServeEvents(*next, events, gSettings.eventPingSeconds * 1000);
        // The server is closing: done() ends the chunked body properly, where returning false
        // would break it off.
        if (skipped < 0) {
            sink.done();
            return true;
        }
        std::string text;
        if (skipped > 0)
            text += ": " + std::to_string(skipped) + " events no longer kept\n\n";
        // A blank line ends each event. The JSON must be a single line, because a line break in it
        // would end the data field early.
        for (const ServeEvent &e : events)
            text += "id: " + std::to_string(e.id) + "\ndata: " + e.json + "\n\n";
        // A line starting with a colon is a comment that browsers ignore. Writing it also makes a
        // client that has gone show up as a failed write, which ends the stream and frees its
        // thread.
        if (text.empty())
            text = ": quiet\n\n";
        return sink.write(text.data(), text.size());
    });
}

void addRoutes(httplib::Server &server)
{
    for (size_t i = 0; i < sizeof PAGE_FILES / sizeof PAGE_FILES[0]; i++) {
        const PageFile &page = PAGE_FILES[i];
        // Points into the global array, which outlives the server, so the handler can keep the
        // pointer.
        const std::string *text = &gPages[i];
        server.Get(page.path, [page, text](const httplib::Request &, httplib::Response &res) {
            res.set_header("Content-Security-Policy",
                           "default-src 'self'; img-src 'self' blob:; style-src 'self'; frame-ancestors 'none'");
            res.set_content(*text, page.type);
        });
    }
    server.Get("/state.json", [](const httplib::Request &, httplib::Response &res) {
        serveSnapshotPart(res, &ServeSnapshot::stateJson, "application/json");
    });
    server.Get("/plan.svg", [](const httplib::Request &, httplib::Response &res) {
        serveSnapshotPart(res, &ServeSnapshot::planSvg, "image/svg+xml");
    });
    server.Get("/events", serveEvents);
    server.Get("/healthz", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok\n", "text/plain");
    });
}

}  // namespace

// Stops a running server first, so a failed start leaves none running. The pages are read once
// here, and a changed file shows only after another start.
bool startServe(const ServeSettings &settings)
{
    stopServe();
    for (size_t i = 0; i < sizeof PAGE_FILES / sizeof PAGE_FILES[0]; i++)
        if (!readWholeFile(settings.webDir + "/" + PAGE_FILES[i].name, gPages[i])) {
            std::fprintf(stderr, "--serve: cannot read %s/%s\n", settings.webDir.c_str(), PAGE_FILES[i].name);
            return false;
        }
    // Must be in place before the listener starts, because the workers read it without a lock.
    gSettings = settings;
    // A previous stopServe left the event queue closed, and new streams would end at once without
    // this.
    reopenServeEvents();
    gServer = new httplib::Server;
    // With the default of 64 clients this makes 68 threads.
    const int threads = settings.maxClients + SPARE_THREADS;
    gServer->new_task_queue = [threads] {
        return new ClientPool(gSettings.maxClients, threads);
    };
    gServer->set_read_timeout(settings.readTimeoutSeconds, 0);
    gServer->set_write_timeout(settings.writeTimeoutSeconds, 0);
    gServer->set_keep_alive_timeout(settings.keepAliveSeconds);
    gServer->set_keep_alive_max_count(1000);
    gServer->set_payload_max_length(REQUEST_BODY_MAX);
    gServer->set_pre_routing_handler(screen);
    addRoutes(*gServer);
    // Port 0 takes the number the system picked. Both ways give -1 on failure, so one check below
    // covers them.
    if (settings.address.port == 0)
        gPort = gServer->bind_to_any_port(settings.address.host);
    else
        gPort = gServer->bind_to_port(settings.address.host, settings.address.port) ? settings.address.port : -1;
    if (gPort <= 0) {
        std::fprintf(stderr, "--serve: cannot listen on %s port %d\n", settings.address.host.c_str(),
                     settings.address.port);
        delete gServer;
        gServer = nullptr;
        gPort = 0;
        return false;
    }
    // Binding was done on the calling thread, so servePort() is right as soon as startServe
    // returns. Only the accept loop, which blocks until stop(), runs on the new thread.
    gListener = std::thread([] { gServer->listen_after_bind(); });
    return true;
}

int servePort()
{
    return gPort;
}

bool serving()
{
    return gServer != nullptr;
}

void stopServe()
{
    if (!gServer)
        return;
    // Comes before stop() so that streams asleep in waitServeEvents wake and finish. Otherwise the
    // join below could last as long as a ping interval, 15 seconds by default.
    closeServeEvents();
    gServer->stop();
    if (gListener.joinable())
        gListener.join();
    // Only after the join, since the listener thread uses gServer until its loop ends.
    delete gServer;   // deletes the pool too
    gServer = nullptr;
    gPort = 0;
}

// Works whether or not a server runs, and stopServe does not clear the snapshot, so a new start
// serves the last one at once.
void publishServeSnapshot(std::shared_ptr<const ServeSnapshot> snapshot)
{
    std::lock_guard<std::mutex> lock(gSnapshotMutex);
    gSnapshot = std::move(snapshot);
}
