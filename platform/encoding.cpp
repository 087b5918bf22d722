// Text encodings: UTF-8 checks and CP932 conversions.
//
// [SECTION] UTF-8
// [SECTION] CP932 conversions
// [SECTION] Printable text

#include "platform/encoding.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <mutex>

//-----------------------------------------------------------------------------
// [SECTION] UTF-8
//-----------------------------------------------------------------------------

bool isValidUtf8(const std::string &text)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        size_t len;
        unsigned int cp;
        if (c < 0x80) { i++; continue; }
        else if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut off by the end of the text is invalid, and the loop below must not read
        // past that end.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; k++) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const unsigned int minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 give cp = 0, below the 0x80 that a two-byte form needs, so they are
        // refused.
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] CP932 conversions
//-----------------------------------------------------------------------------

namespace {
// Opening a converter costs more than most conversions: each direction is
// opened once and kept, its shift state reset before every use.
struct Converter {
    const char *to, *from;
    iconv_t cd;
    bool opened;
    // Held for a whole conversion, since all threads share the one descriptor and its state.
    std::mutex lock;
};
Converter gToUtf8 = {"UTF-8", "CP932", nullptr, false, {}};
Converter gToCp932 = {"CP932", "UTF-8", nullptr, false, {}};

// Converts through a 1024-byte buffer, emptied into out after each round. in and out must be
// different strings, because out is cleared before in is read.
bool convert(Converter &c, const std::string &in, std::string &out)
{
    out.clear();
    std::lock_guard<std::mutex> hold(c.lock);
    if (!c.opened) {
        c.cd = iconv_open(c.to, c.from);
        // Set even when iconv_open fails, so later calls return false with out empty instead of
        // trying again.
        c.opened = true;
    }
    if (c.cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    bool ok = true;
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the error check, since iconv may have written good characters before it
        // stopped.
        out.append(buffer, dst - buffer);
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no fault: src and srcLeft have already moved past what was
            // converted, so the next round goes on from there.
            if (errno == E2BIG)
                continue;
            // Invalid or incomplete sequence: skip one byte and go on.
            ok = false;
            // Without this step the same byte would fail forever. A three-byte UTF-8 character
            // that iconv refuses takes three rounds, one per byte.
            src++;
            srcLeft--;
        }
    }
    return ok;
}
}

bool cp932ToUtf8(const std::string &in, std::string &out)
{
    return convert(gToUtf8, in, out);
}

bool utf8ToCp932(const std::string &in, std::string &out)
{
    return convert(gToCp932, in, out);
}

//-----------------------------------------------------------------------------
// [SECTION] Printable text
//-----------------------------------------------------------------------------

std::string printableText(const std::string &bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length; 0 marks a continuation byte (0x80 to 0xBF), which cannot
        // start a character and is escaped.
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        const bool printable = length == 1 ? c >= 0x20 && c != 0x7F
                                           : length > 1 && isValidUtf8(bytes.substr(i, length)) &&
                                                 i + length <= bytes.size();
        if (printable) {
            out.append(bytes, i, length);
            i += length;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            // Only one byte is passed over, so a good character right after a bad byte is kept: E3
            // 41 becomes \xE3 followed by A.
            i++;
        }
    }
    return out;
}
