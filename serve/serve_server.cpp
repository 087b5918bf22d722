/*
 * Serves the trainer's live view over HTTP: fixed pages, the newest published snapshot in parts,
 * and a stream of events. The drawing side hands over whole snapshots, and serving threads answer
 * from whichever one is current, so the two meet only at a briefly held mutex. Events take another
 * path: each open stream waits on the event store and writes what arrives. Starting fills the
 * shared settings before the listener thread exists, so handlers read them without a lock.
 * Stopping ends the streams first, then the server.
 */
#include "serve/serve_server.h"

#include "serve/serve_events.h"
#include "serve/serve_http.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const WebPage PAGE_FILES[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/bench.css", "bench.css", "text/css; charset=utf-8"},
    {"/bench.js", "bench.js", "text/javascript; charset=utf-8"},
};

// Not null exactly while serving. No lock guards it, so starting, stopping and asking belong on
// one thread.
GuardedServer *gServer = nullptr;
std::thread gListener;
int gPort = 0;
ServeSettings gSettings;
std::string gRun;   // this server's run: its start, ms since 1970
std::atomic<int> gOpenStreams{0};
// How long a stopping server lets its streams send their last events.
const int STREAM_DRAIN_MS = 1000;

std::mutex gSnapshotMutex;
// Null until the first publish, and kept across stopServe().
std::shared_ptr<const ServeSnapshot> gSnapshot;
std::chrono::steady_clock::time_point gSnapshotTime;   // when it was published

// Pointer and age are read under one lock, so the age belongs to the snapshot returned. The
// caller's reference keeps that snapshot alive after a newer one replaces it. With a null result
// the age means nothing.
std::shared_ptr<const ServeSnapshot> currentSnapshot(long long &ageMs)
{
    std::lock_guard<std::mutex> lock(gSnapshotMutex);
    ageMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gSnapshotTime)
                .count();
    return gSnapshot;
}

void serveSnapshotPart(httplib::Response &res, const std::string ServeSnapshot::*part, const char *type)
{
    long long ageMs = 0;
    std::shared_ptr<const ServeSnapshot> snapshot = currentSnapshot(ageMs);
    if (!snapshot) {
        res.status = 503;
        res.set_header("Retry-After", "1");
        res.set_content("", "text/plain");
        return;
    }
    // The frame loop publishes while it runs; an old snapshot tells the page
    // that the trainer has stopped drawing (its window covered, or a box open).
    res.set_header("X-Snapshot-Age-Ms", std::to_string(ageMs));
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
    // An empty, partly numeric or negative id, or one not yet given out, starts from 1. With 8 as
    // the next id, "7" resumes at 8, while "8" starts over.
    if (end == text.c_str() || *end != '\0' || last < 0 || last >= nextServeEventId())
        return 1;
    return last + 1;
}

void serveEvents(const httplib::Request &req, httplib::Response &res)
{
    // The library calls the provider again for each chunk, so the position and the first-call flag
    // live on the heap, beyond this handler's return.
    auto next = std::make_shared<long long>(firstEventFor(req));
    auto named = std::make_shared<bool>(false);
    // Paired with the releaser below, which the library runs when it is done with the response,
    // also after a failed write. stopServe() waits on this count.
    gOpenStreams++;
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider("text/event-stream", [next, named](size_t, httplib::DataSink &sink) {
        // A reader that keeps what it got (the classroom's record) learns
        // whether it still speaks to the run its Last-Event-ID came from.
        if (!*named) {
            *named = true;
            // A line starting with a colon is a comment in an event stream; browsers skip it.
            const std::string run = ": run " + gRun + "\n\n";
            if (!sink.write(run.data(), run.size()))
                return false;
        }
        std::vector<ServeEvent> events;
        const long long skipped = waitServeEvents(*next, events, gSettings.eventPingSeconds * 1000);
        // done() finishes the chunked answer properly; returning false would cut the connection
        // instead.
        if (skipped < 0) {
            sink.done();
            return true;
        }
        std::string text;
        if (skipped > 0)
            text += ": " + std::to_string(skipped) + " events no longer kept\n\n";
        // The blank line ends an event, so the JSON must hold no line break.
        for (const ServeEvent &e : events)
            text += "id: " + std::to_string(e.id) + "\ndata: " + e.json + "\n\n";
        // Every round writes something, so a client that has gone shows up as a failed write even
        // when no events come.
        if (text.empty())
            text = ": quiet\n\n";
        return sink.write(text.data(), text.size());
    }, [](bool) { gOpenStreams--; });
}

void addRoutes(httplib::Server &server)
{
    server.Get("/state.json", [](const httplib::Request &, httplib::Response &res) {
        serveSnapshotPart(res, &ServeSnapshot::stateJson, "application/json");
    });
    server.Get("/plan.svg", [](const httplib::Request &, httplib::Response &res) {
        serveSnapshotPart(res, &ServeSnapshot::planSvg, "image/svg+xml");
    });
    server.Get("/replay.png", [](const httplib::Request &, httplib::Response &res) {
        long long ageMs = 0;
        std::shared_ptr<const ServeSnapshot> snapshot = currentSnapshot(ageMs);
        // Without a snapshot this falls through to the 503 below; 404 means one exists but has no
        // picture.
        if (snapshot && snapshot->replayPng.empty()) {
            res.status = 404;
            res.set_content("no exposure yet\n", "text/plain");
            return;
        }
        serveSnapshotPart(res, &ServeSnapshot::replayPng, "image/png");
    });
    server.Get("/texts.json", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(gSettings.textsJson, "application/json");
    });
    server.Get("/events", serveEvents);
    server.Get("/healthz", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok\n", "text/plain");
    });
}

}  // namespace

bool startServe(const ServeSettings &settings)
{
    stopServe();
    gSettings = settings;
    gRun = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
    reopenServeEvents();
    HttpLimits limits;
    limits.maxClients = settings.maxClients;
    limits.readTimeoutSeconds = settings.readTimeoutSeconds;
    limits.writeTimeoutSeconds = settings.writeTimeoutSeconds;
    limits.keepAliveSeconds = settings.keepAliveSeconds;
    // The frame loop comes first: a room of clients must not cost it frames.
    limits.behindOthers = true;
    raiseOpenFileLimit();
    gServer = new GuardedServer(limits);
    guardHttpServer(*gServer, settings.token);
    // Pages are read before the port is bound, so a missing file fails without taking it.
    if (!addWebPages(*gServer, settings.webDir, PAGE_FILES, sizeof PAGE_FILES / sizeof PAGE_FILES[0], "--serve")) {
        delete gServer;
        gServer = nullptr;
        return false;
    }
    addRoutes(*gServer);
    gPort = bindHttpServer(*gServer, settings.address, "--serve");
    if (gPort == 0) {
        delete gServer;
        gServer = nullptr;
        return false;
    }
    // limits.behindOthers covers the serving threads; this flag covers the listener's own.
    listenInThread(*gServer, gListener, true);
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
    // Closing the events comes first so that waiting streams can end by themselves. The wait is
    // bounded: 200 sleeps of 5 ms make up the 1000.
    closeServeEvents();
    for (int waited = 0; gOpenStreams > 0 && waited < STREAM_DRAIN_MS; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gServer->stop();
    // The listener uses the server until its loop ends, so the join must precede the delete.
    if (gListener.joinable())
        gListener.join();
    delete gServer;   // deletes the pool too
    gServer = nullptr;
    gPort = 0;
}

void publishServeSnapshot(std::shared_ptr<const ServeSnapshot> snapshot)
{
    // Readers holding the former snapshot finish with it; the last reference frees it.
    std::lock_guard<std::mutex> lock(gSnapshotMutex);
    gSnapshot = std::move(snapshot);
    gSnapshotTime = std::chrono::steady_clock::now();
}
