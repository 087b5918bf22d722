/*
 * Converts bytes to padded base64 and back, three bytes to four digits at a time, through a 24-bit
 * number that holds the first byte or digit at its top. The encoder indexes the alphabet table
 * while the decoder reverses it by character ranges, so the two must change together.
 */
#include "platform/base64.h"

namespace {
// The standard base64 alphabet (RFC 4648).
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}  // namespace

std::string base64Encode(const std::string &bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (n > 1)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2)
            v |= static_cast<unsigned char>(bytes[i + 2]);
        // The single byte 0x41 gives v = 0x410000, whose top two digits are 16 and 16, so the text
        // is "QQ==".
        text += ALPHABET[(v >> 18) & 63];
        text += ALPHABET[(v >> 12) & 63];
        text += n > 1 ? ALPHABET[(v >> 6) & 63] : '=';
        text += n > 2 ? ALPHABET[v & 63] : '=';
    }
    return text;
}

bool base64Decode(const std::string &text, std::string &out)
{
    if (text.size() % 4 != 0)
        return false;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; k++) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the last group; elsewhere '=' goes on
            // to valueOf, which refuses it with -1.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                pad++;
                continue;
            }
            if (pad > 0)
                return false;   // a digit after padding
            v[k] = valueOf(c);
            if (v[k] < 0)
                return false;
        }
        const unsigned w = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        bytes += static_cast<char>((w >> 16) & 255);
        if (pad < 2)
            bytes += static_cast<char>((w >> 8) & 255);
        if (pad < 1)
            bytes += static_cast<char>(w & 255);
    }
    out.swap(bytes);
    return true;
}
