/*
 * Pins down how the text of a listen address becomes host, port and loopback flag, and how the
 * access token is made, compared and read from a header. The parsed address then feeds
 * networkViewLines, whose text depends on whether the host is loopback, one fixed address or a
 * wildcard. The tests are table-driven where the input is free text, and none of them opens a
 * listening socket itself.
 */
#include "serve/serve_address.h"
#include "serve/serve_token.h"

#include <gtest/gtest.h>

#include <set>

// In a row with ok false the last three fields are fillers: the loop leaves the row before
// comparing them.
struct AddressCase {
    const char *text;
    bool ok;
    const char *host;
    int port;
    bool loopback;
};

TEST(ServeAddress, FormsAndFaults)
{
    const AddressCase cases[] = {
        {"8080", true, "127.0.0.1", 8080, true},
        {"0", true, "127.0.0.1", 0, true},
        {"127.0.0.1:9000", true, "127.0.0.1", 9000, true},
        {"127.3.4.5:9000", true, "127.3.4.5", 9000, true},
        {"localhost:9000", true, "127.0.0.1", 9000, true},
        {"0.0.0.0:9000", true, "0.0.0.0", 9000, false},
        {"192.168.1.20:80", true, "192.168.1.20", 80, false},
        {"[::1]:9000", true, "::1", 9000, true},
        {"[::]:9000", true, "::", 9000, false},
        {"65535", true, "127.0.0.1", 65535, true},
        {"65536", false, "", 0, false},
        {"-1", false, "", 0, false},
        {"", false, "", 0, false},
        {"80x", false, "", 0, false},
        {":80", false, "", 0, false},
        {"1.2.3.4:", false, "", 0, false},
        {"example.org:80", false, "", 0, false},
        {"$(reboot):80", false, "", 0, false},
        {"::1:80", false, "", 0, false},
        {"[::1]80", false, "", 0, false},
        {"[::1", false, "", 0, false},
        {"000000080", false, "", 0, false},
    };
    for (const AddressCase &c : cases) {
        ServeAddress address;
        std::string error;
        EXPECT_EQ(parseServeAddress(c.text, address, error), c.ok) << c.text;
        // A refusal must also explain itself, so an empty error fails the row.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.loopback, c.loopback) << c.text;
    }
}

TEST(ServeToken, RandomHexOfFullLength)
{
    std::set<std::string> seen;
    for (int i = 0; i < 8; i++) {
        const std::string token = makeServeToken();
        // 64 hex digits carry 256 bits.
        ASSERT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    // The set drops duplicates, so a size of 8 means that no two tokens were equal.
    EXPECT_EQ(seen.size(), 8u);
}

TEST(ServeToken, ComparedWhole)
{
    const std::string wanted = "0123456789abcdef";
    EXPECT_TRUE(tokensEqual(wanted, wanted));
    // The near misses are a token one character short, one too long, and ones wrong in the first
    // character, in the last one's case and in the last digit.
    for (const char *given : {"", "0123456789abcde", "0123456789abcdef0", "1123456789abcdef", "0123456789abcdeF",
                              "0123456789abcdee"})
        EXPECT_FALSE(tokensEqual(given, wanted)) << given;
    // No token set accepts nothing, not even an empty one.
    EXPECT_FALSE(tokensEqual("", ""));
}

TEST(ServeToken, BearerHeader)
{
    // The scheme's case doesn't matter and extra spaces are skipped, but at least one space must
    // follow it: "Bearerabc" gives an empty token.
    const std::pair<const char *, const char *> cases[] = {
        {"Bearer abc", "abc"}, {"bearer abc", "abc"}, {"Bearer   abc", "abc"}, {"Bearer ", ""},
        {"Bearer", ""},        {"Basic abc", ""},     {"Bearerabc", ""},      {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bearerToken(c.first), c.second) << c.first;
}

// A view beyond the loopback says where it is reached and that it is open
// to the network; a wildcard is never given as the address to open, and the
// token (shown once, above) is not shown again.
TEST(ServeAddress, NetworkViewLines)
{
    ServeAddress loopback;
    std::string error;
    ASSERT_TRUE(parseServeAddress("8080", loopback, error));
    EXPECT_EQ(networkViewLines("Bench view", loopback, 8080), "");

    ServeAddress one;
    ASSERT_TRUE(parseServeAddress("192.0.2.7:8080", one, error));
    EXPECT_EQ(networkViewLines("Bench view", one, 8080),
              "Bench view: open to the network, in plain HTTP (not encrypted): give the address and the token only "
              "to the room\n");

    ServeAddress any;
    ASSERT_TRUE(parseServeAddress("0.0.0.0:8080", any, error));
    // The hosts depend on the machine running the test, so the expected lines are built from the
    // same list. With no hosts, expected stays empty and the prefix check below holds trivially.
    const std::vector<std::string> hosts = reachableHosts("0.0.0.0");
    std::string expected;
    for (const std::string &host : hosts) {
        EXPECT_NE(host, "0.0.0.0");
        EXPECT_FALSE(isLoopbackHost(host)) << host;
        expected += "Bench view: reached at http://" + host + ":8080/ (with the token above)\n";
    }
    const std::string lines = networkViewLines("Bench view", any, 8080);
    EXPECT_EQ(lines.substr(0, expected.size()), expected);
    EXPECT_NE(lines.find("open to the network, in plain HTTP"), std::string::npos);
}
