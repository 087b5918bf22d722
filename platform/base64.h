#pragma once
// Base64 (RFC 4648, with padding) for binary data carried in JSON and
// HTML: the replay picture's PNG in the training log and the report.

#include <string>

std::string base64Encode(const std::string &bytes);

// False, out unchanged, for text that is not padded base64.
bool base64Decode(const std::string &text, std::string &out);
