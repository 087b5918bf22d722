/*
 * Makes the access token, reads one from a request header and compares two of them. An empty
 * string stands for failure or absence throughout, and tokensEqual never accepts an empty wanted
 * token.
 */
#include "serve/serve_token.h"

#include <cerrno>
#include <sys/random.h>

std::string makeServeToken()
{
    unsigned char bytes[32];
    size_t got = 0;
    while (got < sizeof bytes) {
        // The kernel may give fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what it has.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return "";
        }
        got += static_cast<size_t>(n);
    }
    static const char HEX[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xAF becomes "af".
        token += HEX[b >> 4];
        token += HEX[b & 15];
    }
    return token;
}

bool tokensEqual(const std::string &given, const std::string &wanted)
{
    if (wanted.empty())
        return false;
    // Every byte of the longer is read, so the time tells nothing of where
    // the first difference lies.
    const size_t length = given.size() > wanted.size() ? given.size() : wanted.size();
    // Unequal lengths count as a difference from the start. The padding with 0 below would
    // otherwise make a text equal to itself with a zero byte added.
    unsigned difference = given.size() == wanted.size() ? 0u : 1u;
    for (size_t i = 0; i < length; i++) {
        const unsigned char a = i < given.size() ? given[i] : 0;
        const unsigned char b = i < wanted.size() ? wanted[i] : 0;
        difference |= static_cast<unsigned>(a ^ b);
    }
    return difference == 0;
}

std::string bearerToken(const std::string &authorization)
{
    static const char PREFIX[] = "Bearer ";
    const size_t n = sizeof PREFIX - 1;
    if (authorization.size() <= n)
        return "";
    for (size_t i = 0; i < n; i++) {
        const char a = authorization[i], b = PREFIX[i];
        // Setting bit 0x20 ignores the case of letters, B (0x42) becoming b (0x62), and leaves the
        // space as it is.
        if ((a | 0x20) != (b | 0x20))
            return "";
    }
    size_t start = n;
    while (start < authorization.size() && authorization[start] == ' ')
        start++;
    return authorization.substr(start);
}
