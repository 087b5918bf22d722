/*
 * Serves the classroom page over HTTP: fixed files from the web folder, the tiles as JSON, and the
 * stations' plans as SVG. The handlers keep no data of their own and ask the polling code for its
 * current state at each request. One server lives at a time, held with its listener thread and
 * port in file-scope variables; starting replaces a running one.
 */
#include "classroom_server.h"

#include "station_poll.h"

#include <thread>

namespace {

const WebPage PAGES[] = {
    {"/", "classroom.html", "text/html; charset=utf-8"},
    {"/classroom.css", "classroom.css", "text/css; charset=utf-8"},
    {"/classroom.js", "classroom.js", "text/javascript; charset=utf-8"},
};

// A station's SVG is outside input: shown by the page as an image, where
// scripts never run, and opened on its own as a sandboxed document of no
// origin, with no scripts, so that it can read nothing of the classroom.
const char PLAN_POLICY[] = "default-src 'none'; style-src 'unsafe-inline'; sandbox";

GuardedServer *gServer = nullptr;
std::thread gListener;
int gPort = 0;

void addRoutes(httplib::Server &server)
{
    server.Get("/classroom.json", [](const httplib::Request &, httplib::Response &res) {
        std::vector<StationTile> tiles = currentTiles();
        sortTiles(tiles);
        res.set_content(classroomJson(tiles, pollClockMs()), "application/json");
    });
    // One to three digits keep std::stoi within int: 007 gives 7, while 1000 matches no route.
    server.Get(R"(/plan/(\d{1,3})\.svg)", [](const httplib::Request &req, httplib::Response &res) {
        const std::shared_ptr<const std::string> plan = stationPlan(std::stoi(req.matches[1]));
        if (!plan) {
            res.status = 404;
            res.set_content("", "text/plain");
            return;
        }
        res.set_header("Content-Security-Policy", PLAN_POLICY);
        res.set_content(*plan, "image/svg+xml");
    });
    server.Get("/healthz", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok\n", "text/plain");
    });
}

}  // namespace

bool startClassroomServer(const ClassroomSettings &settings)
{
    stopClassroomServer();
    raiseOpenFileLimit();
    gServer = new GuardedServer(settings.limits);
    guardHttpServer(*gServer, settings.token);
    if (!addWebPages(*gServer, settings.webDir, PAGES, sizeof PAGES / sizeof PAGES[0], "opticora-classroom")) {
        delete gServer;
        gServer = nullptr;
        return false;
    }
    addRoutes(*gServer);
    gPort = bindHttpServer(*gServer, settings.address, "opticora-classroom");
    // Port 0 means the bind failed. The listener thread has not started yet, so the server can be
    // deleted without a join.
    if (gPort == 0) {
        delete gServer;
        gServer = nullptr;
        return false;
    }
    listenInThread(*gServer, gListener, false);
    return true;
}

int classroomPort()
{
    return gPort;
}

void stopClassroomServer()
{
    if (!gServer)
        return;
    // stop() ends the listening loop, and the join waits for its thread; deleting earlier would
    // free a server still in use.
    gServer->stop();
    if (gListener.joinable())
        gListener.join();
    delete gServer;
    gServer = nullptr;
    gPort = 0;
}
