#pragma once
// The instructor's live view of one bench: a read-only HTTP endpoint on
// threads of its own. The frame loop publishes a snapshot now and then; a
// request only reads the last one, so no request ever waits for a frame or
// makes one wait.
//   /             the bench page (index.html of the web folder), and its
//                 bench.css and bench.js
//   /state.json   the trainer's state as --state-out writes it, with "bench"
//   /plan.svg     the plan view
//                 (both with X-Snapshot-Age-Ms: how old the snapshot is)
//   /replay.png   the last exposure's replayed hologram (404 before one)
//   /texts.json   the page's sentences and words in the window's language
//   /events       server-sent events, one per training event, numbered (id)
//                 in this server's run, which a first comment names
//                 (": run START"); Last-Event-ID resumes after an event
//   /healthz      "ok"
// GET and HEAD only. With a token every request must give it (401 otherwise,
// with no body); beyond maxClients connections at once the rest get 503.

#include <memory>
#include <string>

#include "serve/serve_address.h"

struct ServeSettings {
    ServeAddress address;
    std::string token;             // "" for none (the loopback)
    std::string webDir;            // folder of index.html, bench.css, bench.js
    int maxClients = 64;           // connections served at once
    int readTimeoutSeconds = 5;    // for each read of a request
    int writeTimeoutSeconds = 5;
    int keepAliveSeconds = 2;      // an idle kept-alive connection closes after it
    int eventPingSeconds = 15;     // a comment on a quiet event stream
    std::string textsJson = "{}";  // /texts.json: the page's words in the window's language
};

struct ServeSnapshot {
    std::string stateJson;
    std::string planSvg;
    std::string replayPng;   // "" until an exposure has ended
};

// Binds and starts serving. False, after saying why on standard error, when
// the address cannot be bound or a page file is missing.
bool startServe(const ServeSettings &settings);

// The port bound (the one the system picked for port 0); 0 when not serving.
int servePort();

bool serving();

// Stops and waits for the server's threads: open event streams end, requests
// under way finish. Safe to call when not serving, and more than once.
void stopServe();

// Replaces the snapshot requests read.
void publishServeSnapshot(std::shared_ptr<const ServeSnapshot> snapshot);
