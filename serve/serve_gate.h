#pragma once
// The reception of the live views' connections. One thread waits on every
// connection until its request's header block has come whole, so that a
// slow or idle client costs a file descriptor for a few seconds and never a
// serving thread; the serving threads take only whole requests. The
// connections held stay well below the process's file limit, and one
// address cannot hold them all.

#include <httplib.h>

#include <cstddef>

struct HttpLimits {
    int maxClients = 64;           // connections served at once (a kept-alive one keeps its place); the rest get 503
    int headerSeconds = 4;         // the whole header block of a request within it, however slowly it trickles
    int readTimeoutSeconds = 5;    // for each read of a request
    int writeTimeoutSeconds = 5;
    int keepAliveSeconds = 2;      // a connection with no byte of its next request closes after it
    bool behindOthers = false;     // serving threads yield the CPU to the process's others
};

class GateReception;

class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(const HttpLimits &limits);

private:
    friend class GateReception;
    bool process_and_close_socket(socket_t sock) override;
    bool serveRequest(httplib::Stream &stream, bool lastOne, bool &closed);

    HttpLimits m_limits;
    GateReception *m_reception = nullptr;   // the running listener's, owned by the library
};

// How many connections the servers hold at most, and from one address:
// a quarter of the file limit (the trainer's own files keep the rest),
// never more than a fixed ceiling.
size_t gateConnectionsMax();
size_t gatePerAddressMax();

// Raises the soft limit of open files to the hard one, so that the servers'
// share is as large as the system lets it be.
void raiseOpenFileLimit();
