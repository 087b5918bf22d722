#pragma once
// The classroom's page on threads of its own, with the limits and the token
// screen of the bench's live view (serve/serve_http.h):
//   /                  the classroom page (classroom.html of the web folder),
//                      and its classroom.css and classroom.js
//   /classroom.json    the tiles in their order (station_state.h)
//   /plan/N.svg        the last plan of the station N of the list, as it sent
//                      it, kept from running anything
//   /healthz           "ok"
// Read-only: GET and HEAD only; every other path is 404.

#include "serve/serve_http.h"

#include <string>

struct ClassroomSettings {
    ServeAddress address;
    std::string token;    // "" for none (the loopback)
    std::string webDir;   // folder of classroom.html, .css and .js
    HttpLimits limits;
};

// Binds and starts serving; false after saying why on standard error.
bool startClassroomServer(const ClassroomSettings &settings);

// The port bound (the one the system picked for port 0).
int classroomPort();

// Stops and waits for the server's threads. Safe when not serving.
void stopClassroomServer();
