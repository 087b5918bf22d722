/*
 * Turns the text of a listening address into a checked host and port, and tells under which
 * addresses the view can then be reached. Parsing settles the host as a numeric address and
 * derives the loopback flag from it; networkViewLines relies on that flag to stay silent for a
 * local view. Nothing here looks up a name.
 */
#include "serve/serve_address.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

bool parsePort(const std::string &text, int &port)
{
    // Five digits at most keep the value below 100000, so it cannot overflow before the range
    // check.
    if (text.empty() || text.size() > 5)
        return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

bool isNumericHost(const std::string &host)
{
    // Room for an IPv6 address, the longer of the two; only whether the text parses counts.
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

bool isLoopbackHost(const std::string &host)
{
    if (host == "localhost" || host == "::1")
        return true;
    in_addr v4;
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6;
    // Catches the longer spellings of ::1, such as 0:0:0:0:0:0:0:1.
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// Fills a local copy first, so address is unchanged when the text is refused.
bool parseServeAddress(const std::string &text, ServeAddress &address, std::string &error)
{
    ServeAddress parsed;
    std::string portText = text;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        // In "[::1]:8080" the bracket closes at index 4: the host is the 3 characters from 1, the
        // port starts at 6.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            error = "needs [ADDRESS]:PORT for an IPv6 address";
            return false;
        }
        parsed.host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            // Without brackets, "::1:80" could be an address alone or one with a port, so a second
            // colon is refused.
            if (text.find(':') != colon) {
                error = "needs [ADDRESS]:PORT for an IPv6 address";
                return false;
            }
            parsed.host = text.substr(0, colon);
            portText = text.substr(colon + 1);
        }
    }
    if (!parsePort(portText, parsed.port)) {
        error = "needs a port from 0 to 65535";
        return false;
    }
    // Only a bare port gets the default host. ":8080" has a colon but no host and is refused, so
    // leaving out the address never opens the view to the network.
    if (parsed.host.empty() && text.find(':') == std::string::npos)
        parsed.host = "127.0.0.1";
    else if (parsed.host == "localhost")
        parsed.host = "127.0.0.1";
    else if (parsed.host.empty() || !isNumericHost(parsed.host)) {
        error = "needs a numeric address (such as 0.0.0.0 or 192.168.1.20)";
        return false;
    }
    parsed.loopback = isLoopbackHost(parsed.host);
    address = parsed;
    return true;
}

std::string urlHost(const std::string &host)
{
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

std::vector<std::string> reachableHosts(const std::string &host)
{
    const bool any4 = host == "0.0.0.0", any6 = host == "::";
    if (!any4 && !any6)
        return {urlHost(host)};
    std::vector<std::string> hosts;
    ifaddrs *list = nullptr;
    // A failure gives an empty list, the same as a machine with no interface up.
    if (getifaddrs(&list) != 0)
        return hosts;
    for (const ifaddrs *i = list; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so this must be tested before the
        // family is read.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET6_ADDRSTRLEN] = "";
        // IPv4 addresses are listed for both wildcards, IPv6 ones only for "::". Link-local ones
        // are left out, as they need an interface name to be reached.
        if (i->ifa_addr->sa_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr, text, sizeof text);
        else if (any6 && i->ifa_addr->sa_family == AF_INET6 &&
                 !IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<const sockaddr_in6 *>(i->ifa_addr)->sin6_addr))
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(i->ifa_addr)->sin6_addr, text, sizeof text);
        // Still empty for other address families and for the IPv6 addresses passed over above.
        if (text[0])
            hosts.push_back(urlHost(text));
    }
    freeifaddrs(list);
    return hosts;
}

// Takes the port separately, since address.port may be 0 when the system picks one.
std::string networkViewLines(const char *label, const ServeAddress &address, int port)
{
    if (address.loopback)
        return "";
    std::string text;
    if (address.host == "0.0.0.0" || address.host == "::") {
        for (const std::string &host : reachableHosts(address.host))
            text += std::string(label) + ": reached at http://" + host + ":" + std::to_string(port) +
                    "/ (with the token above)\n";
    }
    // Said even when no address was found above.
    text += std::string(label) + ": open to the network, in plain HTTP (not encrypted): give the address and "
                                 "the token only to the room\n";
    return text;
}
