// The reception of the live views' connections.
//
// [SECTION] Limits
// [SECTION] A connection and its stream
// [SECTION] The reception: the gate thread and the serving threads
// [SECTION] The server

#include "serve/serve_gate.h"

#include "serve/serve_http.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Limits
//-----------------------------------------------------------------------------

const size_t CONNECTIONS_CEILING = 1024;   // far above a room's browsers, tablets and classroom pollers
const size_t CONNECTIONS_FLOOR = 16;       // a very low file limit still leaves a few clients
const size_t FILE_SHARE_DIVISOR = 4;       // the servers take a quarter of the file limit at most
const size_t PER_ADDRESS_CEILING = 100;    // one machine's tabs and poller stay far below
const size_t HEADER_BLOCK_MAX = 32768;     // above the library's 8 KB line limits, so that it names those faults
const size_t KEEP_ALIVE_REQUESTS = 1000;   // a polling page reuses its connection this often
const int LISTEN_BACKLOG = 128;            // the library's 5 drops the connections of a room arriving at once

typedef std::chrono::steady_clock Clock;

const char REFUSED_BUSY[] = "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\n"
                            "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
const char REFUSED_HEADERS[] = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n"
                               "Connection: close\r\n\r\n";
const char REFUSED_SLOW[] = "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

size_t openFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return CONNECTIONS_CEILING * FILE_SHARE_DIVISOR;
    return static_cast<size_t>(limit.rlim_cur);
}

//-----------------------------------------------------------------------------
// [SECTION] A connection and its stream
//-----------------------------------------------------------------------------

struct Connection {
    int m_fd = -1;
    std::string m_peer;          // the address its limit counts under
    std::string m_received;      // bytes read from the socket, from m_used on not yet taken by the library
    size_t m_used = 0;
    size_t m_requests = 0;
    bool m_counted = false;      // under the servers' share and its address's
    bool m_hasPlace = false;
    Clock::time_point m_idleUntil;     // closed then when no byte of a request has come
    Clock::time_point m_headersBy;     // closed then when its header block is not whole
    Clock::time_point m_lastByte;

    size_t unread() const { return m_received.size() - m_used; }
    bool headersWhole() const { return m_received.find("\r\n\r\n", m_used) != std::string::npos; }
    void compact()
    {
        m_received.erase(0, m_used);
        m_used = 0;
    }
};

std::string peerOf(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return "";
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in &>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 &>(address).sin6_addr, text, sizeof text);
    return text;
}

void addressAndPort(int fd, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length)
                         : getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    if (got != 0)
        return;
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const sockaddr_in &v4 = reinterpret_cast<sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const sockaddr_in6 &v6 = reinterpret_cast<sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

bool waitFor(int fd, short events, int seconds)
{
    pollfd p{fd, events, 0};
    int got;
    do
        got = poll(&p, 1, seconds * 1000);
    while (got < 0 && errno == EINTR);
    return got > 0 && !(p.revents & (POLLERR | POLLNVAL));
}

// What the library reads a request from and writes its answer to: the
// bytes the gate received first, then the socket itself.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(Connection &c, const HttpLimits &limits) : m_c(c), m_limits(limits) {}
    bool is_readable() const override { return m_c.unread() > 0 || waitFor(m_c.m_fd, POLLIN, m_limits.readTimeoutSeconds); }
    bool is_writable() const override { return waitFor(m_c.m_fd, POLLOUT, m_limits.writeTimeoutSeconds); }
    ssize_t read(char *ptr, size_t size) override
    {
        if (m_c.unread() > 0) {
            const size_t n = std::min(size, m_c.unread());
            m_c.m_received.copy(ptr, n, m_c.m_used);
            m_c.m_used += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable())
            return -1;
        return recv(m_c.m_fd, ptr, size, 0);
    }
    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        return send(m_c.m_fd, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string &ip, int &port) const override { addressAndPort(m_c.m_fd, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { addressAndPort(m_c.m_fd, false, ip, port); }
    socket_t socket() const override { return m_c.m_fd; }

private:
    Connection &m_c;
    const HttpLimits &m_limits;
};

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The reception: the gate thread and the serving threads
//-----------------------------------------------------------------------------

// The task queue the library hands every accepted socket to: it runs the
// hand-over at once in the listener's thread, which only files the socket
// with the gate.
class GateReception : public httplib::TaskQueue {
public:
    GateReception(GuardedServer &server) : m_server(server), m_limits(server.m_limits)
    {
        m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        m_gate = std::thread([this] { gate(); });
        for (int i = 0; i < m_limits.maxClients; i++)
            m_servers.emplace_back([this] {
                if (m_limits.behindOthers)
                    runBehindOtherThreads();
                serve();
            });
    }
    ~GateReception() override
    {
        if (m_wake >= 0)
            close(m_wake);
    }
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        wake();
        m_readyOne.notify_all();
        m_gate.join();
        for (std::thread &t : m_servers)
            t.join();
        for (Connection *c : m_incoming)
            finish(c);
        for (Connection *c : m_ready)
            finish(c);
        m_incoming.clear();
        m_ready.clear();
    }

    // A socket just accepted: filed with the gate, or refused at once when
    // the servers hold their share or its address holds its own.
    void admit(int fd)
    {
        Connection *c = new Connection;
        c->m_fd = fd;
        c->m_peer = peerOf(fd);
        {
            std::lock_guard<std::mutex> lock(m_countMutex);
            const auto fromPeer = m_perAddress.find(c->m_peer);
            c->m_counted = m_held < gateConnectionsMax() &&
                           (fromPeer == m_perAddress.end() || fromPeer->second < gatePerAddressMax());
            if (c->m_counted) {
                m_held++;
                m_perAddress[c->m_peer]++;
            }
        }
        if (c->m_counted)
            handBack(c);
        else
            refuse(c, REFUSED_BUSY);
    }

private:
    void wake()
    {
        const uint64_t one = 1;
        if (::write(m_wake, &one, sizeof one) < 0) {
            // The counter is already raised: the gate wakes anyway.
        }
    }

    // To the gate, to wait for its next request.
    void handBack(Connection *c)
    {
        const Clock::time_point now = Clock::now();
        c->m_idleUntil = now + std::chrono::seconds(m_limits.keepAliveSeconds);
        c->m_headersBy = now + std::chrono::seconds(m_limits.headerSeconds);
        c->m_lastByte = now;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_incoming.push_back(c);
        }
        wake();
    }

    void refuse(Connection *c, const char *answer)
    {
        send(c->m_fd, answer, std::char_traits<char>::length(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
        finish(c);
    }

    void finish(Connection *c)
    {
        ::shutdown(c->m_fd, SHUT_RDWR);
        close(c->m_fd);
        {
            std::lock_guard<std::mutex> lock(m_countMutex);
            if (c->m_hasPlace)
                m_places--;
            if (c->m_counted) {
                m_held--;
                if (--m_perAddress[c->m_peer] == 0)
                    m_perAddress.erase(c->m_peer);
            }
        }
        delete c;
    }

    // A whole request: to a serving thread, on the connection's place or on
    // a free one; 503 when every place is taken.
    void dispatch(Connection *c)
    {
        if (!c->m_hasPlace) {
            std::lock_guard<std::mutex> lock(m_countMutex);
            c->m_hasPlace = m_places < static_cast<size_t>(m_limits.maxClients);
            if (c->m_hasPlace)
                m_places++;
        }
        if (!c->m_hasPlace) {
            refuse(c, REFUSED_BUSY);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready.push_back(c);
        }
        m_readyOne.notify_one();
    }

    // Reads what has come; false when the connection is to end (closed by
    // the client, refused, or too slow).
    bool receive(Connection *c, bool readable, Clock::time_point now)
    {
        if (readable) {
            char buffer[4096];
            const ssize_t n = recv(c->m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                finish(c);
                return false;
            }
            if (n > 0) {
                c->m_received.append(buffer, static_cast<size_t>(n));
                c->m_lastByte = now;
            }
        }
        if (c->headersWhole())
            return true;
        if (c->unread() > HEADER_BLOCK_MAX) {
            refuse(c, REFUSED_HEADERS);
            return false;
        }
        if (c->unread() == 0 ? now >= c->m_idleUntil
                             : now >= c->m_headersBy ||
                                   now >= c->m_lastByte + std::chrono::seconds(m_limits.readTimeoutSeconds)) {
            if (c->unread() == 0)
                finish(c);
            else
                refuse(c, REFUSED_SLOW);
            return false;
        }
        return true;
    }

    Clock::time_point nextDeadline(const Connection *c) const
    {
        if (c->unread() == 0)
            return c->m_idleUntil;
        return std::min(c->m_headersBy, c->m_lastByte + std::chrono::seconds(m_limits.readTimeoutSeconds));
    }

    void gate()
    {
        std::vector<Connection *> waiting;
        std::vector<pollfd> polled;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping)
                    break;
                waiting.insert(waiting.end(), m_incoming.begin(), m_incoming.end());
                m_incoming.clear();
            }
            polled.assign(1, pollfd{m_wake, POLLIN, 0});
            Clock::time_point soonest = Clock::now() + std::chrono::seconds(1);
            for (Connection *c : waiting) {
                polled.push_back(pollfd{c->m_fd, POLLIN, 0});
                soonest = std::min(soonest, nextDeadline(c));
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now()).count();
            // A request already whole (pipelined behind the last) goes on at once.
            const bool someWhole = std::any_of(waiting.begin(), waiting.end(), [](const Connection *c) { return c->headersWhole(); });
            poll(polled.data(), polled.size(), someWhole ? 0 : static_cast<int>(std::max<long long>(wait + 1, 0)));
            uint64_t count;
            while (::read(m_wake, &count, sizeof count) > 0) {
            }
            const Clock::time_point now = Clock::now();
            std::vector<Connection *> still;
            for (size_t i = 0; i < waiting.size(); i++) {
                Connection *c = waiting[i];
                if (!receive(c, polled[i + 1].revents != 0, now))
                    continue;
                if (c->headersWhole())
                    dispatch(c);
                else
                    still.push_back(c);
            }
            waiting.swap(still);
        }
        for (Connection *c : waiting)
            finish(c);
    }

    void serve()
    {
        for (;;) {
            Connection *c = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_readyOne.wait(lock, [&] { return m_stopping || !m_ready.empty(); });
                if (m_ready.empty())
                    return;
                c = m_ready.front();
                m_ready.pop_front();
            }
            bool closed = false;
            {
                ConnectionStream stream(*c, m_limits);
                c->m_requests++;
                const bool served = m_server.serveRequest(stream, c->m_requests >= KEEP_ALIVE_REQUESTS, closed);
                closed = closed || !served || c->m_requests >= KEEP_ALIVE_REQUESTS;
            }
            bool stopping;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                stopping = m_stopping;
            }
            if (closed || stopping) {
                finish(c);
                continue;
            }
            c->compact();
            handBack(c);
        }
    }

    GuardedServer &m_server;
    const HttpLimits m_limits;
    int m_wake = -1;
    std::thread m_gate;
    std::vector<std::thread> m_servers;

    std::mutex m_mutex;                      // guards the lists below and m_stopping
    std::condition_variable m_readyOne;
    std::deque<Connection *> m_incoming;     // to the gate
    std::deque<Connection *> m_ready;        // to the serving threads
    bool m_stopping = false;

    std::mutex m_countMutex;                 // guards the counts
    size_t m_held = 0;
    size_t m_places = 0;
    std::map<std::string, size_t> m_perAddress;
};

//-----------------------------------------------------------------------------
// [SECTION] The server
//-----------------------------------------------------------------------------

GuardedServer::GuardedServer(const HttpLimits &limits) : m_limits(limits)
{
    new_task_queue = [this] {
        // A listen after bind: the backlog raised on the bound socket.
        if (svr_sock_ != INVALID_SOCKET)
            ::listen(svr_sock_, LISTEN_BACKLOG);
        m_reception = new GateReception(*this);
        return m_reception;
    };
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    m_reception->admit(sock);
    return true;
}

bool GuardedServer::serveRequest(httplib::Stream &stream, bool lastOne, bool &closed)
{
    return process_request(stream, lastOne, closed, nullptr);
}

size_t gateConnectionsMax()
{
    return std::max(CONNECTIONS_FLOOR, std::min(CONNECTIONS_CEILING, openFileLimit() / FILE_SHARE_DIVISOR));
}

size_t gatePerAddressMax()
{
    return std::max<size_t>(1, std::min(PER_ADDRESS_CEILING, gateConnectionsMax() / 2));
}

void raiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}
