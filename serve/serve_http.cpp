#include "serve/serve_http.h"

#include "serve/serve_token.h"
#include "platform/paths.h"

#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <pthread.h>
#include <netdb.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t REQUEST_BODY_MAX = 4096;       // GET and HEAD carry none
const size_t HEADER_COUNT_MAX = 64;

void refuse(httplib::Response &res, int status)
{
    res.status = status;
    res.set_content("", "text/plain");
}

// The library keeps a connection open unless the request asked to close it.
// A body stream that fails after the headers ends it: for a request whose
// body would otherwise be read as the next request.
void refuseAndClose(httplib::Response &res, int status)
{
    res.status = status;
    res.set_header("Connection", "close");
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink &) { return false; });
}

bool carriesBody(const httplib::Request &req)
{
    return req.has_header("Transfer-Encoding") ||
           (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

bool authorised(const httplib::Request &req, const std::string &token)
{
    if (token.empty())
        return true;
    if (req.has_header("Authorization"))
        return tokensEqual(bearerToken(req.get_header_value("Authorization")), token);
    return req.has_param("token") && tokensEqual(req.get_param_value("token"), token);
}

// The host a Host header names, without its port and brackets.
std::string hostNamed(const std::string &header)
{
    if (!header.empty() && header[0] == '[') {
        const size_t close = header.find(']');
        return close == std::string::npos ? header : header.substr(1, close - 1);
    }
    const size_t colon = header.find(':');
    return colon != std::string::npos && header.find(':', colon + 1) == std::string::npos ? header.substr(0, colon)
                                                                                         : header;
}

// A view without a token is the loopback's: a page of another site whose
// name was made to point at 127.0.0.1 (DNS rebinding) names its own host.
bool hostAllowed(const httplib::Request &req, const std::string &token)
{
    if (!token.empty() || !req.has_header("Host"))
        return true;
    std::string host = hostNamed(req.get_header_value("Host"));
    for (char &c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return isLoopbackHost(host);
}

httplib::Server::HandlerResponse screen(const httplib::Request &req, httplib::Response &res, const std::string &token)
{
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
    if (!hostAllowed(req, token)) {
        refuse(res, 403);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (!authorised(req, token)) {
        refuse(res, 401);
        res.set_header("WWW-Authenticate", "Bearer");
        return httplib::Server::HandlerResponse::Handled;
    }
    // Served as is: the library's Brotli costs a tenth of a second of CPU per
    // state, and browsers stalled on its stream. The request is the
    // library's own object, not const; only this screen changes it.
    httplib::Request &request = const_cast<httplib::Request &>(req);
    request.headers.erase("Accept-Encoding");
    // No ranges of these small, changing documents: the library answers
    // each range of a list with the part again, so 2,700 ranges of "0-"
    // inflated an 8 KB request into a 44 MB answer.
    request.ranges.clear();
    request.headers.erase("Range");
    res.set_header("Accept-Ranges", "none");
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    return httplib::Server::HandlerResponse::Unhandled;
}

}  // namespace

void guardHttpServer(httplib::Server &server, const std::string &token)
{
    server.set_payload_max_length(REQUEST_BODY_MAX);
    server.set_pre_routing_handler([token](const httplib::Request &req, httplib::Response &res) {
        return screen(req, res, token);
    });
}

bool addWebPages(httplib::Server &server, const std::string &webDir, const WebPage *pages, size_t count,
                 const char *who)
{
    for (size_t i = 0; i < count; i++) {
        const WebPage page = pages[i];
        std::string text;
        if (!readWholeFile(webDir + "/" + page.name, text)) {
            std::fprintf(stderr, "%s: cannot read %s/%s\n", who, webDir.c_str(), page.name);
            return false;
        }
        server.Get(page.path, [page, text](const httplib::Request &, httplib::Response &res) {
            res.set_header("Content-Security-Policy",
                           "default-src 'self'; img-src 'self' blob:; style-src 'self'; frame-ancestors 'none'");
            res.set_content(text, page.type);
        });
    }
    return true;
}

void runBehindOtherThreads()
{
    // Linux's idle class: the thread runs when the process's others wait, and
    // its wake-ups never preempt them (a nice value alone still lets each of
    // a room's requests cut into a frame).
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

namespace {

void exclusivePort(int fd)
{
    // Address reuse lets a restart bind at once past the old sockets' wait;
    // port reuse (httplib's default) would let a second server share the port
    // and take every other request, so it is left off.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why the address cannot be bound, found by binding it once more as the
// server does.
std::string bindProblem(const ServeAddress &address)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo *found = nullptr;
    if (getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found) != 0 || !found)
        return "no such address";
    int problem = 0;
    const int fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd < 0) {
        problem = errno;
    } else {
        exclusivePort(fd);
        if (bind(fd, found->ai_addr, found->ai_addrlen) != 0)
            problem = errno;
        close(fd);
    }
    freeaddrinfo(found);
    if (problem == EADDRINUSE)
        return "port " + std::to_string(address.port) + " is in use";
    return problem ? std::strerror(problem) : "refused";
}

}  // namespace

int bindHttpServer(httplib::Server &server, const ServeAddress &address, const char *who)
{
    server.set_socket_options([](socket_t fd) { exclusivePort(fd); });
    int port = -1;
    if (address.port == 0)
        port = server.bind_to_any_port(address.host);
    else if (server.bind_to_port(address.host, address.port))
        port = address.port;
    if (port > 0)
        return port;
    if (address.port == 0)
        std::fprintf(stderr, "%s: cannot listen on %s\n", who, address.host.c_str());
    else
        std::fprintf(stderr, "%s: cannot listen on %s port %d: %s\n", who, address.host.c_str(), address.port,
                     bindProblem(address).c_str());
    return 0;
}

void listenInThread(httplib::Server &server, std::thread &listener, bool behindOthers)
{
    listener = std::thread([&server, behindOthers] {
        if (behindOthers)
            runBehindOtherThreads();
        server.listen_after_bind();
    });
    // stop() does nothing before the loop runs, so a stop right after the
    // start would wait for the listener forever.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
