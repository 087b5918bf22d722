// Image sizes from file headers, and the checked read.
//
// [SECTION] Byte helpers
// [SECTION] One reader per format
// [SECTION] The checked read

#include "video/image_header.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <opencv2/imgcodecs.hpp>

namespace {

// The prefix readImageChecked loads. A size that lies beyond it makes imageHeaderSize return
// false, and the file then goes to the decoder without the cap check.
const size_t HEADER_READ_MAX = 1 << 20;   // a JPEG's frame header follows its EXIF block and thumbnail

//-----------------------------------------------------------------------------
// [SECTION] Byte helpers
//-----------------------------------------------------------------------------

struct Bytes {
    // A view of the caller's buffer, not a copy. The readers below index without checking, so
    // has() must cover a range before it is read.
    const unsigned char *p;
    size_t n;
    // Written as a subtraction so that a huge offset taken from the file cannot wrap at + count
    // round. With n = 10, at = 8 and count = 4, 4 <= 2 fails.
    bool has(size_t at, size_t count) const { return at <= n && count <= n - at; }
    unsigned be16(size_t at) const { return (unsigned)p[at] << 8 | p[at + 1]; }
    unsigned le16(size_t at) const { return (unsigned)p[at + 1] << 8 | p[at]; }
    unsigned long be32(size_t at) const { return (unsigned long)be16(at) << 16 | be16(at + 2); }
    unsigned long le32(size_t at) const { return (unsigned long)le16(at + 2) << 16 | le16(at); }
    unsigned long le24(size_t at) const { return (unsigned long)p[at + 2] << 16 | le16(at); }
    // Measures text with strlen, so a signature holding a NUL cannot be tested with it.
    bool starts(size_t at, const char *text) const
    {
        const size_t length = std::strlen(text);
        return has(at, length) && std::memcmp(p + at, text, length) == 0;
    }
};

//-----------------------------------------------------------------------------
// [SECTION] One reader per format
//-----------------------------------------------------------------------------

bool pngSize(const Bytes &b, long long &w, long long &h)
{
    // Bytes 8 to 23 are the first chunk's length, its type at 12, then width and height,
    // big-endian.
    if (!b.has(8, 16) || !b.starts(12, "IHDR"))
        return false;
    w = (long long)b.be32(16);
    h = (long long)b.be32(20);
    return true;
}

// Walks the marker segments after the two signature bytes until a frame header gives the size.
bool jpegSize(const Bytes &b, long long &w, long long &h)
{
    size_t at = 2;
    while (b.has(at, 4)) {
        if (b.p[at] != 0xFF)
            return false;
        const unsigned marker = b.p[at + 1];
        if (marker == 0xFF) {   // fill byte
            at++;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {   // no length
            at += 2;
            continue;
        }
        const unsigned length = b.be16(at + 2);
        // C4, C8 and CC lie within the frame header range but are not frame headers, so they are
        // stepped over by length like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The byte at at + 4 is the sample precision; height comes before width.
            if (!b.has(at + 4, 5))
                return false;
            h = b.be16(at + 5);
            w = b.be16(at + 7);
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2)   // end, or the scan before any frame
            return false;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // leads to the next marker at 20.
        at += 2 + length;
    }
    return false;
}

// The next whole number of a PNM header, past blanks and # comments.
bool pnmNumber(const Bytes &b, size_t &at, long long &value)
{
    // Repeats because blanks and comments may alternate. The newline ending a comment is left for
    // the next round's blank loop.
    for (;;) {
        // strchr also finds the string's terminating NUL, so the last test keeps a zero byte from
        // passing as a blank.
        while (b.has(at, 1) && std::strchr(" \t\r\n\v\f", b.p[at]) && b.p[at])
            at++;
        if (!b.has(at, 1))
            return false;
        if (b.p[at] != '#')
            break;
        while (b.has(at, 1) && b.p[at] != '\n')
            at++;
    }
    if (b.p[at] < '0' || b.p[at] > '9')
        return false;
    value = 0;
    while (b.has(at, 1) && b.p[at] >= '0' && b.p[at] <= '9') {
        // Leaves the remaining digits unread; a value this large already exceeds IMAGE_SIDE_MAX.
        if (value > (1LL << 40))   // far beyond any cap; stops the overflow
            return true;
        value = value * 10 + (b.p[at++] - '0');
    }
    return true;
}

bool pnmSize(const Bytes &b, long long &w, long long &h)
{
    size_t at = 2;
    return pnmNumber(b, at, w) && pnmNumber(b, at, h);
}

// PAM: "WIDTH n" and "HEIGHT n" lines before ENDHDR.
bool pamSize(const Bytes &b, long long &w, long long &h)
{
    // -1 marks a side not yet seen; both lines must turn up, in either order.
    w = h = -1;
    // Starting at 2 keeps the look back at p[at - 1] inside the buffer.
    for (size_t at = 2; b.has(at, 6) && !b.starts(at, "ENDHDR"); at++) {
        const bool lineStart = b.p[at - 1] == '\n';
        size_t after = at + 5;
        if (lineStart && b.starts(at, "WIDTH") && !pnmNumber(b, after, w))
            return false;
        after = at + 6;
        if (lineStart && b.starts(at, "HEIGHT") && !pnmNumber(b, after, h))
            return false;
    }
    return w >= 0 && h >= 0;
}

bool bmpSize(const Bytes &b, long long &w, long long &h)
{
    // The four bytes at 14 give the info header's own size, which tells the two layouts apart.
    if (!b.has(14, 4))
        return false;
    if (b.le32(14) == 12) {   // the OS/2 header: 16-bit sides
        if (!b.has(18, 4))
            return false;
        w = b.le16(18);
        h = b.le16(20);
        return true;
    }
    if (!b.has(18, 8))
        return false;
    w = (int32_t)b.le32(18);
    // The cast to 32 signed bits is what makes a top-down height negative: 0xFFFFFE20 becomes
    // -480, then 480 below.
    h = (int32_t)b.le32(22);
    if (h < 0)   // stored top-down
        h = -h;
    return true;
}

// The first signature byte sets the byte order for every later read. The header's offset at 4
// leads to a directory: a 16-bit entry count, then 12-byte entries.
bool tiffSize(const Bytes &b, long long &w, long long &h)
{
    const bool little = b.p[0] == 'I';
    auto u16 = [&](size_t at) { return little ? b.le16(at) : b.be16(at); };
    auto u32 = [&](size_t at) { return little ? b.le32(at) : b.be32(at); };
    if (!b.has(4, 4))
        return false;
    const size_t ifd = u32(4);
    if (!b.has(ifd, 2))
        return false;
    const unsigned entries = u16(ifd);
    w = h = -1;
    for (unsigned i = 0; i < entries && b.has(ifd + 2 + 12 * i, 12); i++) {
        const size_t e = ifd + 2 + 12 * i;
        const unsigned tag = u16(e), type = u16(e + 2);
        // A SHORT sits in the first two bytes of the value field. Big-endian 640 is 02 80 00 00,
        // which read as a LONG would give 41943040.
        const long long value = type == 3 ? u16(e + 8) : u32(e + 8);   // SHORT or LONG
        if (tag == 256)
            w = value;
        else if (tag == 257)
            h = value;
    }
    return w >= 0 && h >= 0;
}

// The chunk type at 12 selects one of three layouts, each with its own size encoding.
bool webpSize(const Bytes &b, long long &w, long long &h)
{
    if (b.starts(12, "VP8 ") && b.has(26, 4)) {
        // The low 14 bits are the side; the top two hold a scaling hint and are masked off.
        w = b.le16(26) & 0x3FFF;
        h = b.le16(28) & 0x3FFF;
        return true;
    }
    if (b.starts(12, "VP8L") && b.has(21, 4)) {
        // Two 14-bit fields packed together, each storing the side less one: 639 means 640.
        const unsigned long bits = b.le32(21);
        w = (bits & 0x3FFF) + 1;
        h = ((bits >> 14) & 0x3FFF) + 1;
        return true;
    }
    // The extended header gives the canvas size as two 24-bit values, also less one.
    if (b.starts(12, "VP8X") && b.has(24, 6)) {
        w = (long long)b.le24(24) + 1;
        h = (long long)b.le24(27) + 1;
        return true;
    }
    return false;
}

struct HeaderFormat {
    const char *signature;
    const char *name;
    bool (*size)(const Bytes &, long long &, long long &);
};

// Searched in order, first match wins. A size function runs only after its signature matched, so
// it may rely on those bytes being present.
const HeaderFormat FORMATS[] = {
    {"\x89PNG\r\n\x1a\n", "PNG", pngSize},
    {"\xFF\xD8", "JPEG", jpegSize},
    {"P1", "PNM", pnmSize}, {"P2", "PNM", pnmSize}, {"P3", "PNM", pnmSize},
    {"P4", "PNM", pnmSize}, {"P5", "PNM", pnmSize}, {"P6", "PNM", pnmSize},
    {"P7", "PAM", pamSize},
    {"BM", "BMP", bmpSize},
    {"II*\0", "TIFF", tiffSize}, {"MM\0*", "TIFF", tiffSize},
};

}  // namespace

// On false the outputs may still have been touched: format is set once a signature matches, and a
// side may be written before the other fails.
bool imageHeaderSize(const unsigned char *data, size_t size, long long &width, long long &height, const char *&format)
{
    const Bytes b{data, size};
    // WebP stays out of the table because its signature is split, with the file's length in bytes
    // 4 to 7.
    if (b.starts(0, "RIFF") && b.starts(8, "WEBP")) {
        format = "WebP";
        return webpSize(b, width, height);
    }
    for (const HeaderFormat &f : FORMATS) {
        // The TIFF signatures hold a NUL: compared by their 4 bytes.
        const size_t length = f.name[0] == 'T' ? 4 : std::strlen(f.signature);
        if (b.has(0, length) && std::memcmp(data, f.signature, length) == 0) {
            format = f.name;
            return f.size(b, width, height);
        }
    }
    return false;
}

//-----------------------------------------------------------------------------
// [SECTION] The checked read
//-----------------------------------------------------------------------------

cv::Mat readImageChecked(const std::string &path, int flags, std::string &problem)
{
    problem.clear();
    std::vector<unsigned char> head(HEADER_READ_MAX);
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (fp) {
        // Shrinks to the bytes actually read, so the bounds checks stop at the real end of a short
        // file.
        head.resize(std::fread(head.data(), 1, head.size(), fp));
        std::fclose(fp);
    } else {
        // An unopened file leaves no header to judge; cv::imread still runs and decides the
        // outcome.
        head.clear();
    }
    long long w = 0, h = 0;
    const char *format = "";
    // The side tests come first, so the product is formed only when neither side exceeds 16384 and
    // cannot overflow. 10000x8000 passes them but fails on its 80000000 pixels, above 67108864.
    if (imageHeaderSize(head.data(), head.size(), w, h, format) &&
        (w > IMAGE_SIDE_MAX || h > IMAGE_SIDE_MAX || w * h > IMAGE_PIXELS_MAX)) {
        problem = std::string(format) + " of " + std::to_string(w) + "x" + std::to_string(h) +
                  " pixels; images up to " + std::to_string(IMAGE_SIDE_MAX) + " a side and " +
                  std::to_string(IMAGE_PIXELS_MAX >> 20) + " megapixels are read";
        return cv::Mat();
    }
    try {
        // An undecodable file normally comes back as an empty image without an exception, which
        // leaves problem as "".
        return cv::imread(path, flags);
    } catch (const cv::Exception &e) {
        // cv::Exception derives from std::exception, so it has to be caught first for its shorter
        // err text to be used.
        problem = "the decoder refused it: " + e.err;
        return cv::Mat();
    } catch (const std::exception &e) {
        problem = std::string("the decoder failed: ") + e.what();
        return cv::Mat();
    }
}
