// A station's connection and one GET on it.
//
// [SECTION] Sockets with time limits
// [SECTION] The GET
// [SECTION] The stream
#include "station_fetch.h"

#include "reply_reader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Sockets with time limits
//-----------------------------------------------------------------------------

bool waitFor(int fd, short events, int ms)
{
    pollfd p{fd, events, 0};
    int got;
    do
        got = poll(&p, 1, ms);
    while (got < 0 && errno == EINTR);
    return got > 0;
}

int connectTo(const Station &station, int connectMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(station.host.c_str(), std::to_string(station.port).c_str(), &hints, &found) != 0 || !found)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        int problem = 0;
        socklen_t length = sizeof problem;
        const bool connected =
            (connect(fd, a->ai_addr, a->ai_addrlen) == 0 ||
             (errno == EINPROGRESS && waitFor(fd, POLLOUT, connectMs) &&
              getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &length) == 0 && problem == 0));
        if (!connected) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

bool sendAll(int fd, const std::string &text, int ms)
{
    size_t at = 0;
    while (at < text.size()) {
        if (!waitFor(fd, POLLOUT, ms))
            return false;
        const ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// One request on the open connection; got tells whether any byte came back.
void exchange(StationLink &link, const std::string &request, ReplyReader &reader, bool &got)
{
    got = false;
    if (!sendAll(link.fd, request, link.readMs))
        return;
    char buffer[4096];
    while (reader.m_state == REPLY_READING) {
        if (!waitFor(link.fd, POLLIN, link.readMs))
            return;
        const ssize_t n = recv(link.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EAGAIN)
            continue;
        if (n <= 0) {
            if (got)
                replyClosed(reader);
            return;
        }
        got = true;
        replyFeed(reader, buffer, static_cast<size_t>(n));
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The GET
//-----------------------------------------------------------------------------

namespace {

// A GET of path with the station's token and the extra header lines.
std::string requestFor(const Station &s, const std::string &path, const std::string &extra)
{
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: " +
                          (s.host.find(':') != std::string::npos ? "[" + s.host + "]" : s.host) + ":" +
                          std::to_string(s.port) + "\r\nAccept: */*\r\nConnection: keep-alive\r\n" + extra;
    if (!s.token.empty())
        request += "Authorization: Bearer " + s.token + "\r\n";
    return request + "\r\n";
}

}  // namespace

StationReply stationGet(StationLink &link, const std::string &path, size_t cap, const std::function<void(int)> &exposed)
{
    const std::string request = requestFor(link.station, path, "");
    ReplyReader reader(cap);
    // A kept connection the station closed meanwhile gives nothing: once
    // more on a new one.
    for (int attempt = 0; attempt < 2 && reader.m_state == REPLY_READING; attempt++) {
        const bool reused = link.fd >= 0;
        if (!reused)
            link.fd = connectTo(link.station, link.connectMs);
        if (link.fd < 0)
            break;
        exposed(link.fd);
        bool got = false;
        exchange(link, request, reader, got);
        exposed(-1);
        if (reader.m_state != REPLY_DONE || !reader.m_keepAlive)
            stationClose(link);
        if (got || !reused)
            break;
    }
    StationReply reply;
    if (reader.m_state == REPLY_DONE) {
        reply.httpStatus = reader.m_status;
        reply.body = std::move(reader.m_body);
    } else if (reader.m_tooLarge) {
        reply.httpStatus = reader.m_status;
        reply.tooLarge = true;
    }
    return reply;
}

void stationClose(StationLink &link)
{
    if (link.fd >= 0)
        close(link.fd);
    link.fd = -1;
}

//-----------------------------------------------------------------------------
// [SECTION] The stream
//-----------------------------------------------------------------------------

int stationStream(StationLink &link, const std::string &path, const std::string &extra, size_t cap,
                  const std::function<bool(const char *, size_t)> &take, const std::function<void(int)> &exposed)
{
    stationClose(link);
    link.fd = connectTo(link.station, link.connectMs);
    if (link.fd < 0)
        return 0;
    exposed(link.fd);
    // The reader caps the headers as for any reply, and each piece of the
    // body: the piece is handed on and emptied as soon as it is read.
    ReplyReader reader(cap);
    bool going = sendAll(link.fd, requestFor(link.station, path, extra), link.readMs);
    char buffer[4096];
    while (going && reader.m_state == REPLY_READING && waitFor(link.fd, POLLIN, link.readMs)) {
        const ssize_t n = recv(link.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EAGAIN)
            continue;
        if (n <= 0)
            break;
        replyFeed(reader, buffer, static_cast<size_t>(n));
        if (!reader.m_body.empty()) {
            going = reader.m_status == 200 && take(reader.m_body.data(), reader.m_body.size());
            reader.m_body.clear();
        }
    }
    exposed(-1);
    stationClose(link);
    return reader.m_status;
}
