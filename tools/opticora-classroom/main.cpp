// opticora-classroom --station NAME=URL ... [--stations FILE] [--port P]
// [--listen ADDR]: the instructor's page of every bench in the room.
//
// [SECTION] Listening and stations
// [SECTION] Command line

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <vector>

#include "classroom_server.h"
#include "platform/command_line.h"
#include "platform/paths.h"
#include "serve/serve_address.h"
#include "serve/serve_token.h"
#include "station_list.h"
#include "station_poll.h"
#include "station_record.h"
#include "lesson/lesson_store.h"

//-----------------------------------------------------------------------------
// [SECTION] Listening and stations
//-----------------------------------------------------------------------------

namespace {

// The listener's text as the trainer's --serve takes it.
std::string listenText(const std::string &address, int port)
{
    // Joins the two options into one text, so that parseServeAddress judges address and port
    // together; port 8090 adds ":8090".
    return urlHost(address) + ":" + std::to_string(port);
}

// Puts the stations of the command line first, then reads the file into the same list. Returns
// false at the first failure, after printing the reason, and main then exits with 2.
bool gatherStations(const std::vector<std::string> &given, const std::string &file, std::vector<Station> &stations)
{
    std::string error;
    for (const std::string &text : given) {
        Station station;
        if (!parseStation(text, station, error)) {
            std::fprintf(stderr, "opticora-classroom: --station %s: %s\n", text.substr(0, text.find('=')).c_str(),
                         error.c_str());
            return false;
        }
        if (!station.token.empty())
            std::fprintf(stderr, "opticora-classroom: --station %s: a token on the command line is visible to "
                                 "every user of this computer; a --stations file keeps it out of sight\n",
                         station.name.c_str());
        stations.push_back(station);
    }
    if (!file.empty() && !readStationFile(file, stations, error)) {
        std::fprintf(stderr, "opticora-classroom: %s\n", error.c_str());
        return false;
    }
    // Runs on the combined list, with or without a file, so that entries from both sources are
    // checked against the same rules.
    if (!checkStations(stations, error)) {
        std::fprintf(stderr, "opticora-classroom: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Command line
//-----------------------------------------------------------------------------

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "opticora-classroom",
                    "The instructor's page of a classroom: a tile per bench with its method, Ready or\n"
                    "Not ready, the checks that fail, the time since its state last changed and a\n"
                    "small plan, the benches stuck longest first. Each station is a trainer started\n"
                    "with --serve; its /state.json and /plan.svg are fetched here twice a second, and\n"
                    "a station that does not answer is shown offline.\n\n"
                    "A station beyond the loopback needs the token its trainer printed: give its\n"
                    "URL as printed, http://HOST:PORT/?token=TOKEN. The token is sent as a bearer\n"
                    "header and shown nowhere; in a --stations file it stays out of the process\n"
                    "list. Listening beyond the loopback (--listen) makes a token for the page,\n"
                    "printed once at start.");
    std::vector<std::string> given;
    std::string file, record, listen = "127.0.0.1";
    // Not the trainers' 8080 of the examples: a classroom beside a trainer on
    // one machine would find its port taken.
    int port = 8090;
    app.add_option("--station", given, "a bench: NAME=URL of its trainer's bench view (repeatable)")
        ->type_name("NAME=URL")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--stations", file, "a file of NAME=URL lines (blank lines and # comments skipped)")
        ->type_name("FILE");
    app.add_option("--port", port, "the page's port (default 8090; 0: one the system picks)")
        ->type_name("P")
        ->check(wholeIn(0, 65535));
    app.add_option("--listen", listen, "the address to listen on (default the loopback)")->type_name("ADDR");
    app.add_option("--record", record,
                   "keep every station's events in this SQLite file as they arrive (made when missing, "
                   "appended to when it exists); opticora-report --room reads it")
        ->type_name("FILE");
    const int status = commandLineParse(app, argc, argv);
    // A negative status means carry on; zero or more ends the program here with that exit code.
    if (status >= 0)
        return status;

    std::vector<Station> stations;
    // Exit code 2 marks stations or a listening address that were not accepted; the later failures
    // to start return 1.
    if (!gatherStations(given, file, stations))
        return 2;
    ClassroomSettings settings;
    std::string error;
    if (!parseServeAddress(listenText(listen, port), settings.address, error)) {
        std::fprintf(stderr, "opticora-classroom: --listen: %s\n", error.c_str());
        return 2;
    }
    // On the loopback the token stays empty, which the settings take as none. Beyond it an empty
    // token would therefore open the page to the network without one, so a failure to make it ends
    // the program.
    if (!settings.address.loopback) {
        settings.token = makeServeToken();
        if (settings.token.empty()) {
            std::fprintf(stderr, "opticora-classroom: no random bytes for the access token\n");
            return 1;
        }
    }
    allowSourceTreeData();
    const std::string page = findPath("Data/Web/classroom.html");
    // Cuts the file name off the path found: "Data/Web/classroom.html" leaves "Data/Web", the
    // folder that also supplies the style sheet and the script.
    settings.webDir = page.substr(0, page.rfind('/'));

    // Every thread started from here on leaves these signals to sigwait.
    std::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, writing to a connection the other end has closed fails with an error
    // instead of ending the process.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    // New threads inherit this mask, so it must be set before the server, polling and recording
    // start. A thread without it could take SIGTERM with the default action and end the process
    // before the orderly stop below. A signal that arrives during startup stays pending until
    // sigwait.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    // Opened before the server starts, so that a record file that cannot be used ends the program
    // before a port is bound.
    if (!record.empty() && !lessonOpen(record, error)) {
        std::fprintf(stderr, "opticora-classroom: --record: %s\n", error.c_str());
        return 1;
    }
    if (!startClassroomServer(settings))
        return 1;
    startPolling(stations, PollTimes());
    if (lessonIsOpen())
        startRecording(stations, RecordTimes());
    // The lines below print classroomPort() and not the option's value, because with --port 0 the
    // real port is known only after the bind.
    const std::string host = urlHost(settings.address.host);
    // The token is shown here once and written nowhere else.
    std::printf("Classroom view: http://%s:%d/%s%s\n", host.c_str(), classroomPort(),
                settings.token.empty() ? "" : "?token=", settings.token.c_str());
    std::fputs(networkViewLines("Classroom view", settings.address, classroomPort()).c_str(), stdout);
    std::printf("%zu stations\n", stations.size());
    if (lessonIsOpen())
        std::printf("Recording the lesson into %s\n", record.c_str());
    // Output to a pipe or a file is buffered, and sigwait blocks for the whole session; without
    // the flush the address might not appear until the program ends.
    std::fflush(stdout);

    int signal = 0;
    // Main sleeps here while the other threads work. Whichever of the three signals arrives, the
    // same shutdown follows and the exit code is 0.
    sigwait(&ending, &signal);
    // The server goes first, so that no request is being answered while polling shuts down.
    // Recording stops before lessonClose, so that the file is not closed under a recorder still at
    // work.
    stopClassroomServer();
    stopPolling();
    stopRecording();
    lessonClose();
    return 0;
}
