#pragma once
// Where the live view listens: "PORT", "ADDR:PORT" or "[IPv6]:PORT". Without
// an address it is the loopback only.

#include <string>
#include <vector>

struct ServeAddress {
    std::string host;   // "127.0.0.1" when none was given
    int port = 0;       // 0: the system picks one
    bool loopback = true;
};

// False, with why in error, for a text that is none of the forms above or a
// port outside 0-65535.
bool parseServeAddress(const std::string &text, ServeAddress &address, std::string &error);

// The host as a URL writes it: an IPv6 address in brackets.
std::string urlHost(const std::string &host);

// 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const std::string &host);

// The addresses a wildcard listener (0.0.0.0, ::) is reached at from the
// network, as URLs write them: the machine's interfaces that are up, the
// loopback left out. Only the address itself for any other.
std::vector<std::string> reachableHosts(const std::string &host);

// The lines said below a view's start-up line when it is open beyond the
// loopback: each address it is reached at (the token, shown once, is the
// line above's), then that the view is open to the network in plain HTTP.
// label is "Bench view".
std::string networkViewLines(const char *label, const ServeAddress &address, int port);
