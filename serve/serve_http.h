#pragma once
// What the live views' servers share (the bench's and the classroom's): the
// limits on requests and on the clients served at once, the token screen
// before every route, and the static pages of the web folder. Read-only
// servers: GET and HEAD only, no body.

#include "serve/serve_address.h"
#include "serve/serve_gate.h"

#include <httplib.h>

#include <cstddef>
#include <string>
#include <thread>

// Sets the server's size limits and screens every request before its route
// (the client limit is the GuardedServer's): 431 for too many headers, 405
// for any method but GET and HEAD, 413 for a body, 401 (no body detail)
// without the token when token is not "", 403 when token is "" and the Host
// header names no loopback host. Answers are never cached.
void guardHttpServer(httplib::Server &server, const std::string &token);

struct WebPage {
    const char *path;   // as requested
    const char *name;   // in the web folder
    const char *type;
};

// Reads each page from webDir and serves it at its path, kept to its own
// origin. False, after saying which on standard error after who, when one
// cannot be read.
bool addWebPages(httplib::Server &server, const std::string &webDir, const WebPage *pages, size_t count,
                 const char *who);

// The calling thread runs behind the process's other threads when the CPU is
// short (Linux's idle class, for this thread only; left as it was where the
// system refuses).
void runBehindOtherThreads();

// Binds the server to the address (port 0: one the system picks), the port
// its own: a second server on it fails ("port 8080 is in use"). The port
// bound, or 0 after saying why on standard error after who.
int bindHttpServer(httplib::Server &server, const ServeAddress &address, const char *who);

// Runs the bound server's loop in listener (behind the process's other
// threads when asked) and returns once it runs, so that stop() ends it.
void listenInThread(httplib::Server &server, std::thread &listener, bool behindOthers);
