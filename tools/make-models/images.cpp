// The models' texture pictures: the laser warning label and the hologram's rainbow.
//
// [SECTION] Drawing and file headers
// [SECTION] The pictures
// [SECTION] Writing the files

#include "images.h"

#include <cmath>
#include <cstdio>

//-----------------------------------------------------------------------------
// [SECTION] Drawing and file headers
//-----------------------------------------------------------------------------

namespace {

const int SUBSAMPLES = 4;  // per pixel side: 16 samples a pixel smooth a triangle's edge

// Each d[i] is a cross product telling on which side of edge i the point lies. Equal signs on all
// three edges mean inside, whichever way round the corners run, and a point exactly on an edge
// counts as inside.
bool insideTriangle(double x, double y, const double (*t)[2])
{
    double d[3];
    for (int i = 0; i < 3; i++) {
        const double *a = t[i], *b = t[(i + 1) % 3];
        d[i] = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    }
    return (d[0] >= 0 && d[1] >= 0 && d[2] >= 0) || (d[0] <= 0 && d[1] <= 0 && d[2] <= 0);
}

// Scales a unit triangle about its centre of mass.
void shrink(const double (*t)[2], double factor, double (*out)[2])
{
    double cx = (t[0][0] + t[1][0] + t[2][0]) / 3.0, cy = (t[0][1] + t[1][1] + t[2][1]) / 3.0;
    for (int i = 0; i < 3; i++) {
        out[i][0] = cx + (t[i][0] - cx) * factor;
        out[i][1] = cy + (t[i][1] - cy) * factor;
    }
}

// The laser symbol: a sun with twelve rays and one long beam to the right.
bool laserSymbol(double x, double y)
{
    // Coordinates run 0..1 across the picture with y downwards, as laserWarningLabel samples them;
    // the centre sits close to the label triangle's centre of mass, (0.5, 0.617).
    double cx = 0.5, cy = 0.62;
    double dx = x - cx, dy = y - cy;
    double r = std::sqrt(dx * dx + dy * dy);
    if (r < 0.055)
        return true;
    if (dx > 0 && std::fabs(dy) < 0.012 && dx < 0.30)
        return true;
    double angle = std::atan2(dy, dx);
    // Signed angle to the nearest multiple of 30 degrees: 40 degrees gives (40 + 360 + 15) mod 30
    // - 15 = 10. Adding the full turn keeps fmod's argument positive, since atan2 also returns
    // negative angles.
    double ray = std::fmod(angle + 2 * M_PI + M_PI / 12, M_PI / 6) - M_PI / 12;
    // Angle times radius is the arc length from the ray's axis, so the rays keep one width instead
    // of widening outwards.
    return r < 0.16 && std::fabs(ray) * r < 0.009;
}

// Channels must lie in 0..1; anything larger would not fit the byte after scaling by 255.
void put(Picture &p, int x, int y, double r, double g, double b, double a)
{
    unsigned char *px = &p.rgba[(static_cast<size_t>(y) * p.side + x) * 4];
    px[0] = static_cast<unsigned char>(std::lround(r * 255));
    px[1] = static_cast<unsigned char>(std::lround(g * 255));
    px[2] = static_cast<unsigned char>(std::lround(b * 255));
    px[3] = static_cast<unsigned char>(std::lround(a * 255));
}

bool writeBytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may only reach the disk there.
    return std::fclose(fp) == 0 && ok;
}

// An uncompressed TGA header without ID or colour map. Sizes are little-endian 16-bit, so a side
// of 256 is stored as 0, 1. Byte 17 stays 0, which puts the origin at the bottom left, so callers
// must append the bottom row first.
std::vector<unsigned char> tgaHeader(int side, int type, int bits)
{
    std::vector<unsigned char> h(18, 0);
    h[2] = static_cast<unsigned char>(type);
    h[12] = h[14] = static_cast<unsigned char>(side & 255);
    h[13] = h[15] = static_cast<unsigned char>(side >> 8);
    h[16] = static_cast<unsigned char>(bits);
    return h;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The pictures
//-----------------------------------------------------------------------------

Picture laserWarningLabel(int side)
{
    Picture p = {side, std::vector<unsigned char>(static_cast<size_t>(side) * side * 4)};
    const double outer[3][2] = {{0.5, 0.05}, {0.97, 0.90}, {0.03, 0.90}};
    double yellow[3][2];
    // The band between the two triangles becomes the black border: the top corner moves from y =
    // 0.05 to about 0.163, the base from 0.90 to about 0.843.
    shrink(outer, 0.80, yellow);
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            double cover = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < SUBSAMPLES; sy++) {
                for (int sx = 0; sx < SUBSAMPLES; sx++) {
                    double u = (x + (sx + 0.5) / SUBSAMPLES) / side, v = (y + (sy + 0.5) / SUBSAMPLES) / side;
                    if (!insideTriangle(u, v, outer))
                        continue;
                    cover += 1;
                    bool black = !insideTriangle(u, v, yellow) || laserSymbol(u, v);
                    r += black ? 0.05 : 1.0;
                    g += black ? 0.05 : 0.82;
                    b += black ? 0.05 : 0.0;
                }
            }
            double n = SUBSAMPLES * SUBSAMPLES;
            // Colour is averaged over the covered samples only, and alpha carries the coverage. A
            // pixel with 4 of 16 samples in the border stays at 0.05 grey with alpha 0.25.
            // Uncovered pixels get the label's yellow, which writeTga24 stores since it drops
            // alpha.
            if (cover > 0)
                put(p, x, y, r / cover, g / cover, b / cover, cover / n);
            else
                put(p, x, y, 1.0, 0.82, 0.0, 0.0);
        }
    }
    return p;
}

Picture hologramRainbow(int side)
{
    Picture p = {side, std::vector<unsigned char>(static_cast<size_t>(side) * side * 4)};
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            double u = static_cast<double>(x) / side, v = static_cast<double>(y) / side;
            // The hue runs through 1.6 cycles per unit length along the direction (0.6, 0.8), and
            // the sine bends the bands. Adding 10 keeps the sum positive, so fmod returns a value
            // in 0..1.
            double hue = std::fmod(1.6 * (0.6 * u + 0.8 * v) + 0.08 * std::sin(9.0 * u) + 10.0, 1.0);
            // Brightness ripples between 0.6 and 1.0 every 5 pixels along a row; it is counted in
            // pixels, so the spacing doesn't scale with side.
            double fringe = 0.80 + 0.20 * std::sin(2 * M_PI * (x + 0.5 * y) / 5.0);
            // HSV to RGB: the whole part of h6 picks one of six colour sectors and f is the
            // position within it. Hue 0.25 gives h6 = 1.5, so sector 1 with f = 0.5: green at full
            // value, red halfway down, blue lowest.
            double h6 = hue * 6.0, f = h6 - std::floor(h6);
            double s = 0.55, value = 0.95 * fringe;
            double pp = value * (1 - s), q = value * (1 - s * f), t = value * (1 - s * (1 - f));
            double rgb[6][3] = {{value, t, pp}, {q, value, pp}, {pp, value, t},
                                {pp, q, value}, {t, pp, value}, {value, pp, q}};
            const double *c = rgb[static_cast<int>(h6) % 6];
            put(p, x, y, c[0], c[1], c[2], 1.0);
        }
    }
    return p;
}

//-----------------------------------------------------------------------------
// [SECTION] Writing the files
//-----------------------------------------------------------------------------

bool writeTga24(const Picture &p, const std::string &path)
{
    std::vector<unsigned char> bytes = tgaHeader(p.side, 2, 24);
    for (int y = p.side - 1; y >= 0; y--)
        for (int x = 0; x < p.side; x++) {
            const unsigned char *px = &p.rgba[(static_cast<size_t>(y) * p.side + x) * 4];
            // TGA stores true-colour pixels as blue, green, red.
            bytes.insert(bytes.end(), {px[2], px[1], px[0]});
        }
    return writeBytes(path, bytes);
}

// Stores just the alpha channel as a greyscale TGA, so the label's coverage can accompany the
// colours from writeTga24.
bool writeAlphaTga8(const Picture &p, const std::string &path)
{
    std::vector<unsigned char> bytes = tgaHeader(p.side, 3, 8);
    for (int y = p.side - 1; y >= 0; y--)
        for (int x = 0; x < p.side; x++)
            bytes.push_back(p.rgba[(static_cast<size_t>(y) * p.side + x) * 4 + 3]);
    return writeBytes(path, bytes);
}

bool writeBmp24(const Picture &p, const std::string &path)
{
    // Sides are powers of two of at least 4, so rows need no padding.
    unsigned int pixelBytes = static_cast<unsigned int>(p.side) * p.side * 3;
    // 14 bytes of file header plus 40 of info header precede the pixels; a side of 256 gives 54 +
    // 196608 = 196662 bytes.
    unsigned int fileBytes = 54 + pixelBytes;
    std::vector<unsigned char> bytes(54, 0);
    // Writes byte by byte, lowest first, so the result is little-endian on any host.
    auto put32 = [&](int at, unsigned int value) {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, fileBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<unsigned int>(p.side));
    // A positive height means that rows are stored bottom-up, which the pixel loop below must
    // match.
    put32(22, static_cast<unsigned int>(p.side));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, pixelBytes);
    // Pixels per metre, about 72 per inch.
    put32(38, 2835);
    put32(42, 2835);
    for (int y = p.side - 1; y >= 0; y--)
        for (int x = 0; x < p.side; x++) {
            const unsigned char *px = &p.rgba[(static_cast<size_t>(y) * p.side + x) * 4];
            bytes.insert(bytes.end(), {px[2], px[1], px[0]});
        }
    return writeBytes(path, bytes);
}
