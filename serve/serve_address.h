#pragma once
// Where the live view listens: "PORT", "ADDR:PORT" or "[IPv6]:PORT". Without
// an address it is the loopback only.

#include <string>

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
