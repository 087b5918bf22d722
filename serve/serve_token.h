#pragma once
// The live view's access token for a listener beyond the loopback: 32 random
// bytes from the kernel as 64 hex digits. A request gives it as
// "Authorization: Bearer TOKEN" or "?token=TOKEN".

#include <string>

// "" when the kernel gives no random bytes.
std::string makeServeToken();

// Whether given equals wanted, in time that depends on their lengths only.
bool tokensEqual(const std::string &given, const std::string &wanted);

// The token of an Authorization header's value ("" when it is no bearer form).
std::string bearerToken(const std::string &authorization);
