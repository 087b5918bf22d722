// Virtual camera: the picture. Sections:
//   [SECTION] marker textures   - a printed marker as a texture pyramid
//   [SECTION] table and light   - the lit background, made once per camera pose
//   [SECTION] frame             - markers, lens blur and sensor noise per frame
#include "ar/pattern.h"
#include "vcam/band_workers.h"
#include "vcam/vcam_state.h"

#include "platform/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Printed square: 256 texels per side at level 0, so that the 32 cells of a
// pattern design (8 border, 16 interior, 8 border) are 8 texels each and every
// level down to 1/64 is an exact box average of the one above.
const int SQUARE_TEXELS = 256;
const int LEVEL_ALIGN = 64;
const int NOISE_TABLE_SIZE = 1 << 18;

uint64_t mix64(uint64_t z)
{
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// ---------------------------------------------------------------------------
// [SECTION] marker textures
// ---------------------------------------------------------------------------

// The upright pattern of a pattern file (orientation 0, planes B, G, R) inside
// a black border of 8 cells: 32 x 32 BGR cells.
int readPatternDesign(const char *path, unsigned char design[32 * 32 * 3])
{
    int values[AR_PATT_VALUES];
    int good = 0;
    int result = arReadPattValues(path, values, &good);
    if (result == -1) {
        printf("Virtual camera: pattern file \"%s\" not found\n", path);
        return -1;
    }
    if (result < 0) {
        printf("Virtual camera: pattern file \"%s\" is not a pattern: value %d of 3072 is missing or outside 0..255\n",
               path, good + 1);
        return -1;
    }
    std::memset(design, 0, 32 * 32 * 3);
    for (int count = 0; count < 3 * AR_PATT_CELLS; count++) {
        int plane = count / AR_PATT_CELLS, row = (count / 16) % 16, col = count % 16;
        design[((row + 8) * 32 + col + 8) * 3 + plane] = static_cast<unsigned char>(values[count]);
    }
    return 0;
}

void buildLevels(VcamTexture &t)
{
    t.levelNum = 1;
    while (t.levelNum < 8 && t.size[t.levelNum - 1] % 2 == 0 && t.size[t.levelNum - 1] >= 4) {
        int from = t.size[t.levelNum - 1], to = from / 2;
        const unsigned char *a = t.level[t.levelNum - 1].data();
        std::vector<unsigned char> &b = t.level[t.levelNum];
        b.assign(static_cast<size_t>(to) * to * 4, 0);
        for (int j = 0; j < to; j++)
            for (int i = 0; i < to; i++)
                for (int c = 0; c < 4; c++) {
                    const unsigned char *p = a + ((2 * j) * from + 2 * i) * 4 + c;
                    int sum = p[0] + p[4] + p[from * 4] + p[from * 4 + 4];
                    b[(static_cast<size_t>(j) * to + i) * 4 + c] = static_cast<unsigned char>((sum + 2) / 4);
                }
        t.size[t.levelNum++] = to;
    }
}

}  // namespace

int vcamBuildTexture(int marker)
{
    const Scene &s = gVcam.scene;
    const SceneMarker &m = s.marker[marker];
    std::vector<unsigned char> design;
    int n;
    if (m.design) {
        n = m.designSize;
        if (n < 1 || n > 4096) {
            printf("Virtual camera: marker \"%s\" has a design of %d pixels\n", m.name, n);
            return -1;
        }
        design.resize(static_cast<size_t>(n) * n * 3);
        for (size_t i = 0; i < static_cast<size_t>(n) * n; i++)
            design[i * 3] = design[i * 3 + 1] = design[i * 3 + 2] = m.design[i];
    } else {
        n = 32;
        design.resize(32 * 32 * 3);
        if (readPatternDesign(m.pattName, design.data()) < 0) return -1;
    }

    VcamTexture &t = gVcam.texture[marker];
    int margin = static_cast<int>(std::lround(s.margin * SQUARE_TEXELS / 8.0)) * 8;
    int paper = SQUARE_TEXELS + 2 * margin;
    int size = (paper + 2 + LEVEL_ALIGN - 1) / LEVEL_ALIGN * LEVEL_ALIGN;   // >= 1 clear texel all round
    int pad = (size - paper) / 2;
    t.size[0] = size;
    t.level[0].assign(static_cast<size_t>(size) * size * 4, 0);
    // The design's darkest value prints as ink and its lightest as paper: pattern
    // files hold what a camera saw (paper about 235), not reflectances.
    int low = 255, high = 0;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            bool border = !m.design && (i < 8 || j < 8 || i >= 24 || j >= 24);
            for (int c = 0; c < 3 && !border; c++) {
                int v = design[(static_cast<size_t>(j) * n + i) * 3 + c];
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    if (high <= low) {
        // A uniform design: all ink, or all paper when it is light.
        high = low >= 128 ? low : low + 1;
        low = low >= 128 ? low - 1 : low;
    }
    double ink = s.ink, range = (s.paper - s.ink) / static_cast<double>(high - low);
    for (int j = 0; j < size; j++)
        for (int i = 0; i < size; i++) {
            int a = i - pad - margin, b = j - pad - margin;
            unsigned char *texel = &t.level[0][(static_cast<size_t>(j) * size + i) * 4];
            if (a < -margin || b < -margin || a >= SQUARE_TEXELS + margin || b >= SQUARE_TEXELS + margin) continue;
            texel[3] = 255;
            for (int c = 0; c < 3; c++) {
                double v = high;   // the paper margin
                if (a >= 0 && b >= 0 && a < SQUARE_TEXELS && b < SQUARE_TEXELS)
                    v = design[((static_cast<size_t>(b) * n / SQUARE_TEXELS) * n + static_cast<size_t>(a) * n /
                                SQUARE_TEXELS) * 3 + c];
                v = std::clamp(v - low, 0.0, static_cast<double>(high - low));
                texel[c] = static_cast<unsigned char>(std::lround(ink + range * v));
            }
        }
    buildLevels(t);
    t.texel0 = m.width / SQUARE_TEXELS;
    t.halfExtent = size / 2.0 * t.texel0;
    return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] table and light
// ---------------------------------------------------------------------------
namespace {

double lattice(int64_t ix, int64_t iy, uint64_t seed)
{
    uint64_t h = mix64(seed ^ mix64(static_cast<uint64_t>(ix) * 0x632be59bd9b4e019ULL ^
                                    static_cast<uint64_t>(iy) * 0x8cb92ba72f3d8dd7ULL));
    return (h >> 11) * (1.0 / 9007199254740992.0);
}

// Smooth value noise in 0..1 with features about one unit apart.
double valueNoise(double x, double y, uint64_t seed)
{
    double fx = std::floor(x), fy = std::floor(y);
    int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractalNoise(double x, double y, uint64_t seed)
{
    return 0.55 * valueNoise(x, y, seed) + 0.3 * valueNoise(2.03 * x, 2.03 * y, seed + 1) +
           0.15 * valueNoise(4.1 * x, 4.1 * y, seed + 2);
}

// The table top's slowly changing brightness, found once per pixel: mottling,
// plank tone, and how far the wood grain is bent there.
struct TableShade {
    double tone;
    double warp;
};

TableShade tableShade(const Scene &s, double X, double Y)
{
    uint64_t seed = mix64(s.seed);
    TableShade shade = {1.0, 0.0};
    switch (s.table) {
    case SCENE_TABLE_WOOD: {
        double plank = lattice(static_cast<int64_t>(std::floor(Y / 120.0)), 7, seed);
        shade.tone = 0.9 + 0.16 * (fractalNoise(X / 220.0, Y / 90.0, seed + 20) - 0.5) + 0.12 * (plank - 0.5);
        shade.warp = 9.0 * fractalNoise(X / 70.0, Y / 18.0, seed + 10);
        break;
    }
    case SCENE_TABLE_BREADBOARD: shade.tone = 0.97 + 0.06 * (valueNoise(X / 3.0, Y / 120.0, seed + 30) - 0.5); break;
    default: shade.tone = 1.0 + 0.08 * (fractalNoise(X / 90.0, Y / 90.0, seed + 40) - 0.5); break;
    }
    return shade;
}

// The sharp features at one sample point: grain lines and seams of planks
// 120 mm wide along x, or M6 holes on a 25 mm grid.
double tableDetail(const Scene &s, const TableShade &shade, double X, double Y)
{
    switch (s.table) {
    case SCENE_TABLE_WOOD: {
        const double plankWidth = 120.0;
        double plank = std::floor(Y / plankWidth), across = Y - plank * plankWidth;
        double phase = lattice(static_cast<int64_t>(plank), 7, mix64(s.seed));
        double grain = 1.0 + 0.05 * std::sin(2.0 * M_PI * ((Y + shade.warp) / 3.2 + phase * 10.0));
        return (across < 0.8 || across > plankWidth - 0.8) ? 0.55 * grain : grain;
    }
    case SCENE_TABLE_BREADBOARD: {
        double hx = X - (std::floor(X / 25.0) * 25.0 + 12.5), hy = Y - (std::floor(Y / 25.0) * 25.0 + 12.5);
        return hx * hx + hy * hy < 9.0 ? 0.25 : 1.0;
    }
    default: return 1.0;
    }
}

bool onTable(const Scene &s, double X, double Y)
{
    return X >= s.tableArea[0] && X <= s.tableArea[2] && Y >= s.tableArea[1] && Y <= s.tableArea[3];
}

unsigned char toByte(double v)
{
    return static_cast<unsigned char>(v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<int>(v + 0.5));
}

// Difference of the table point between the pixel's neighbours (half the
// central difference), 0 where a neighbour sees no table.
double slope(const std::vector<float> &map, size_t i, size_t step, bool hasPrev, bool hasNext)
{
    double a = hasPrev ? map[i - step] : map[i], b = hasNext ? map[i + step] : map[i];
    int span = (hasPrev ? 1 : 0) + (hasNext ? 1 : 0);
    if (span == 0 || !std::isfinite(a) || !std::isfinite(b)) return 0.0;
    return (b - a) / span;
}

}  // namespace

void vcamBuildBackground()
{
    const Scene &s = gVcam.scene;
    int w = gVcam.param.xsize, h = gVcam.param.ysize;
    double cx = gVcam.param.mat[0][2], cy = gVcam.param.mat[1][2];
    double r2max = std::max({cx * cx + cy * cy, (w - cx) * (w - cx) + cy * cy, cx * cx + (h - cy) * (h - cy),
                             (w - cx) * (w - cx) + (h - cy) * (h - cy)});
    double gx = -std::sin(s.gradientAngle * M_PI / 180.0), gy = std::cos(s.gradientAngle * M_PI / 180.0);
    for (int v = 0; v < h; v++)
        for (int u = 0; u < w; u++) {
            size_t i = static_cast<size_t>(v) * w + u;
            double du = u - cx, dv = v - cy;
            double gain = s.brightness * (1.0 - s.vignette * (du * du + dv * dv) / r2max);
            double X = gVcam.mapX[i], Y = gVcam.mapY[i], colour[3] = {0, 0, 0};
            if (!std::isfinite(X)) {
                // Above the horizon: a dim wall.
                for (int c = 0; c < 3; c++) colour[c] = 0.7 * s.floorColour[c];
            } else {
                gain *= 1.0 + s.gradient * ((X - s.target[0]) * gx + (Y - s.target[1]) * gy) / 1000.0;
                // Four samples inside the pixel keep holes, seams and the table edge smooth.
                double xu = slope(gVcam.mapX, i, 1, u > 0, u < w - 1), yu = slope(gVcam.mapY, i, 1, u > 0, u < w - 1);
                double xv = slope(gVcam.mapX, i, w, v > 0, v < h - 1), yv = slope(gVcam.mapY, i, w, v > 0, v < h - 1);
                TableShade shade = tableShade(s, X, Y);
                for (int k = 0; k < 4; k++) {
                    double a = (k & 1) ? 0.25 : -0.25, b = (k & 2) ? 0.25 : -0.25;
                    double sx = X + a * xu + b * xv, sy = Y + a * yu + b * yv;
                    bool table = onTable(s, sx, sy);
                    double tone = table ? shade.tone * tableDetail(s, shade, sx, sy) : 1.0;
                    for (int c = 0; c < 3; c++) colour[c] += (table ? s.tableColour[c] : s.floorColour[c]) * tone / 4.0;
                }
            }
            gain = std::clamp(gain, 0.0, 4.0);
            gVcam.gain[i] = static_cast<float>(gain);
            for (int c = 0; c < 3; c++) gVcam.background[i * 3 + c] = toByte(colour[c] * gain);
        }
}

void vcamBuildImaging()
{
    const Scene &s = gVcam.scene;
    gVcam.blurRadius = 0;
    if (s.blur > 0.0) {
        int radius = std::min(15, static_cast<int>(std::ceil(3.0 * s.blur)));
        double weight[16], sum = 0.0;
        for (int k = 0; k <= radius; k++) {
            weight[k] = std::exp(-k * k / (2.0 * s.blur * s.blur));
            sum += (k == 0 ? 1.0 : 2.0) * weight[k];
        }
        // Integer weights summing to exactly 256, the remainder on the centre.
        int total = 0;
        for (int k = 1; k <= radius; k++) {
            gVcam.blurWeight[k] = static_cast<uint16_t>(std::lround(256.0 * weight[k] / sum));
            total += 2 * gVcam.blurWeight[k];
        }
        gVcam.blurWeight[0] = static_cast<uint16_t>(256 - total);
        gVcam.blurRadius = radius;
    }
    if (s.noise > 0.0) {
        gVcam.noiseTable.resize(NOISE_TABLE_SIZE);
        uint64_t state = mix64(s.seed ^ 0x6e6f697365ULL);
        for (int i = 0; i < NOISE_TABLE_SIZE; i += 2) {
            // Box-Muller: two normal values from two uniform ones.
            state = mix64(state);
            double u1 = ((state >> 11) + 1.0) * (1.0 / 9007199254740993.0);
            state = mix64(state);
            double u2 = (state >> 11) * (1.0 / 9007199254740992.0);
            double r = std::sqrt(-2.0 * std::log(u1)) * s.noise;
            double a = std::lround(r * std::cos(2.0 * M_PI * u2)), b = std::lround(r * std::sin(2.0 * M_PI * u2));
            gVcam.noiseTable[i] = static_cast<int8_t>(std::clamp(a, -127.0, 127.0));
            gVcam.noiseTable[i + 1] = static_cast<int8_t>(std::clamp(b, -127.0, 127.0));
        }
    }
}

// ---------------------------------------------------------------------------
// [SECTION] frame
// ---------------------------------------------------------------------------
namespace {

// The pixel rectangle a marker's paper can cover, from points along its outline.
bool paperBox(double x, double y, double c, double s, double half, int box[4])
{
    int w = gVcam.param.xsize, h = gVcam.param.ysize;
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    bool all = true;
    for (int k = 0; k < 16; k++) {
        // 4 points per side, corners included.
        int side = k / 4;
        double f = -1.0 + 0.5 * (k % 4);
        double mx = side == 0 ? f : side == 1 ? 1.0 : side == 2 ? -f : -1.0;
        double my = side == 0 ? 1.0 : side == 1 ? -f : side == 2 ? -1.0 : f;
        mx *= half;
        my *= half;
        double u, v;
        if (!vcamTableToObserved(x + mx * c - my * s, y + mx * s + my * c, &u, &v)) {
            all = false;
            break;
        }
        lo[0] = std::min(lo[0], u);
        lo[1] = std::min(lo[1], v);
        hi[0] = std::max(hi[0], u);
        hi[1] = std::max(hi[1], v);
    }
    if (!all) {
        // Partly behind the camera: let the per-pixel test decide.
        box[0] = 0;
        box[1] = 0;
        box[2] = w - 1;
        box[3] = h - 1;
        return true;
    }
    // The lens bends edges between the sampled points by a little.
    box[0] = std::max(0, static_cast<int>(std::floor(lo[0])) - 3);
    box[1] = std::max(0, static_cast<int>(std::floor(lo[1])) - 3);
    box[2] = std::min(w - 1, static_cast<int>(std::ceil(hi[0])) + 3);
    box[3] = std::min(h - 1, static_cast<int>(std::ceil(hi[1])) + 3);
    return box[0] <= box[2] && box[1] <= box[3];
}

// Texture level whose texels are just below the pixel's footprint on the paper.
int chooseLevel(const VcamTexture &t, double x, double y)
{
    double u0, v0, u1, v1, u2, v2;
    if (!vcamTableToObserved(x, y, &u0, &v0) || !vcamTableToObserved(x + 1.0, y, &u1, &v1) ||
        !vcamTableToObserved(x, y + 1.0, &u2, &v2))
        return 0;
    double pxPerMm = std::min(std::hypot(u1 - u0, v1 - v0), std::hypot(u2 - u0, v2 - v0));
    if (!(pxPerMm > 0.0)) return t.levelNum - 1;
    double footprint = 1.0 / pxPerMm;
    int level = static_cast<int>(std::floor(std::log2(footprint / t.texel0)));
    return std::clamp(level, 0, t.levelNum - 1);
}

// Bilinear lookup of a texture level at texel coordinates (fs, ft): alpha in
// 0..1, premultiplied colour added to colour with weight. False off the level.
inline bool lookUp(const unsigned char *tex, int size, double fs, double ft, float weight, float *alpha, float colour[3])
{
    if (fs < 0.0 || ft < 0.0 || fs >= size - 1 || ft >= size - 1) return false;
    int i0 = static_cast<int>(fs), j0 = static_cast<int>(ft);
    float ax = static_cast<float>(fs - i0), ay = static_cast<float>(ft - j0);
    const unsigned char *p = tex + (static_cast<size_t>(j0) * size + i0) * 4;
    const unsigned char *q = p + static_cast<size_t>(size) * 4;
    float wa = (1 - ax) * (1 - ay) * weight, wb = ax * (1 - ay) * weight, wc = (1 - ax) * ay * weight, wd = ax * ay * weight;
    *alpha += (wa * p[3] + wb * p[7] + wc * q[3] + wd * q[7]) * (1.0f / 255.0f);
    for (int k = 0; k < 3; k++) colour[k] += wa * p[k] + wb * p[4 + k] + wc * q[k] + wd * q[4 + k];
    return true;
}

// The marker's pixels in box of the frame being made, from texture level
// level. AREA: each the mean of n x n lookups spread over its footprint on the
// print (a level n times finer); else the one lookup at its centre.
template <bool AREA>
void drawMarkerPixels(const VcamTexture &t, int level, double x, double y, double c, double s, const int box[4])
{
    const int n = AREA ? gVcam.samples : 1;
    int size = t.size[level];
    double perTexel = 1.0 / (t.texel0 * (t.size[0] / size));
    const unsigned char *tex = t.level[level].data();
    int w = gVcam.param.xsize, h = gVcam.param.ysize;
    const float weight = 1.0f / (n * n);
    for (int v = box[1]; v <= box[3]; v++) {
        size_t row = static_cast<size_t>(v) * w;
        for (int u = box[0]; u <= box[2]; u++) {
            size_t i = row + u;
            float X = gVcam.mapX[i];
            if (!(X == X)) continue;
            // The footprint: the table's steps to the next pixel right and down.
            double step[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
            if (AREA && u + 1 < w && v + 1 < h && gVcam.mapX[i + 1] == gVcam.mapX[i + 1] &&
                gVcam.mapX[i + w] == gVcam.mapX[i + w]) {
                step[0][0] = gVcam.mapX[i + 1] - X;
                step[0][1] = gVcam.mapY[i + 1] - gVcam.mapY[i];
                step[1][0] = gVcam.mapX[i + w] - X;
                step[1][1] = gVcam.mapY[i + w] - gVcam.mapY[i];
            }
            float alpha = 0.0f, colour[3] = {0.0f, 0.0f, 0.0f};
            bool on = true;
            for (int b = 0; b < n && on; b++)
                for (int a = 0; a < n && on; a++) {
                    const double ou = AREA ? (a + 0.5) / n - 0.5 : 0.0, ov = AREA ? (b + 0.5) / n - 0.5 : 0.0;
                    double dx = X + ou * step[0][0] + ov * step[1][0] - x;
                    double dy = gVcam.mapY[i] + ou * step[0][1] + ov * step[1][1] - y;
                    // Marker frame: x along (c, s), y along (-s, c); texture row 0 is the top.
                    double fs = (dx * c + dy * s + t.halfExtent) * perTexel - 0.5;
                    double ft = (t.halfExtent - (-dx * s + dy * c)) * perTexel - 0.5;
                    on = lookUp(tex, size, fs, ft, weight, &alpha, colour);
                }
            if (!on || alpha <= 0.0f) continue;
            float gain = gVcam.gain[i];
            unsigned char *out = &gVcam.compose[i * 3];
            for (int k = 0; k < 3; k++) {
                float value = out[k] * (1.0f - alpha) + colour[k] * gain;
                out[k] = static_cast<unsigned char>(value >= 255.0f ? 255 : static_cast<int>(value + 0.5f));
            }
        }
    }
}

// The marker's paper over rows rowBegin..rowEnd-1 of the frame being made.
void drawMarker(int marker, long frame, int rowBegin, int rowEnd)
{
    double x, y, angle;
    if (!vcamPlaceAt(marker, frame, &x, &y, &angle)) return;
    const VcamTexture &t = gVcam.texture[marker];
    double c = std::cos(angle * M_PI / 180.0), s = std::sin(angle * M_PI / 180.0);
    int box[4];
    if (!paperBox(x, y, c, s, t.halfExtent, box)) return;
    box[1] = std::max(box[1], rowBegin);
    box[3] = std::min(box[3], rowEnd - 1);
    if (box[1] > box[3]) return;
    int level = chooseLevel(t, x, y);
    if (gVcam.samples == 1) {
        drawMarkerPixels<false>(t, level, x, y, c, s, box);
        return;
    }
    for (int k = gVcam.samples; k > 1 && level > 0; k /= 2) level--;
    drawMarkerPixels<true>(t, level, x, y, c, s, box);
}

// Both blur passes keep 16-bit sums of 8-bit values with weights summing to
// 256 (at most 65280), which vectorises without 32-bit multiplies.
void blurLine(const unsigned char *centre, const unsigned char *const *before, const unsigned char *const *after,
              int n, uint16_t *sum)
{
    const uint16_t *k = gVcam.blurWeight;
    for (int i = 0; i < n; i++) sum[i] = static_cast<uint16_t>(k[0] * centre[i]);
    for (int d = 1; d <= gVcam.blurRadius; d++) {
        const unsigned char *a = before[d], *b = after[d];
        uint16_t weight = k[d];
        for (int i = 0; i < n; i++) sum[i] = static_cast<uint16_t>(sum[i] + weight * (a[i] + b[i]));
    }
}

// First row of a band of a frame h rows high.
int bandBegin(int band, int h)
{
    return static_cast<int>(static_cast<long>(h) * band / VCAM_BANDS);
}

uint16_t *bandSum(int band)
{
    return gVcam.blurSum.data() + static_cast<size_t>(band) * gVcam.param.xsize * 3;
}

// Horizontal pass over the rows of one band. Each row is first copied with its
// edge pixels repeated, so the loops have no edge cases.
void blurRows(int band)
{
    int w = gVcam.param.xsize, h = gVcam.param.ysize, r = gVcam.blurRadius, stride = w * 3, pad = r * 3;
    unsigned char *padded = gVcam.blurPad.data() + static_cast<size_t>(band) * (w + 2 * 16) * 3;
    uint16_t *sum = bandSum(band);
    const unsigned char *before[16], *after[16];
    for (int d = 1; d <= r; d++) {
        before[d] = padded + pad - 3 * d;
        after[d] = padded + pad + 3 * d;
    }
    for (int v = bandBegin(band, h); v < bandBegin(band + 1, h); v++) {
        const unsigned char *in = &gVcam.compose[static_cast<size_t>(v) * stride];
        for (int i = 0; i < pad; i++) {
            padded[i] = in[i % 3];
            padded[pad + stride + i] = in[stride - 3 + i % 3];
        }
        std::memcpy(padded + pad, in, stride);
        blurLine(padded + pad, before, after, stride, sum);
        unsigned char *out = &gVcam.blurRows[static_cast<size_t>(v) * stride];
        for (int i = 0; i < stride; i++) out[i] = static_cast<unsigned char>((sum[i] + 128) >> 8);
    }
}

// Vertical blur of one output row (or the composed row itself) plus noise.
void finishRow(int band, int v, long frame, unsigned char *dest)
{
    int w = gVcam.param.xsize, h = gVcam.param.ysize, r = gVcam.blurRadius, stride = w * 3;
    const int8_t *noise = nullptr;
    if (!gVcam.noiseTable.empty() && gVcam.scene.noise > 0.0) {
        uint64_t pick = mix64(mix64(gVcam.scene.seed) ^ mix64(static_cast<uint64_t>(frame) * 65536 + v));
        noise = gVcam.noiseTable.data() + pick % (NOISE_TABLE_SIZE - stride);
    }
    if (r == 0) {
        const unsigned char *in = &gVcam.compose[static_cast<size_t>(v) * stride];
        if (!noise) {
            std::memcpy(dest, in, stride);
            return;
        }
        for (int i = 0; i < stride; i++) {
            int value = in[i] + noise[i];
            dest[i] = static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
        }
        return;
    }
    const unsigned char *rows = gVcam.blurRows.data();
    const unsigned char *before[16], *after[16];
    for (int d = 1; d <= r; d++) {
        before[d] = rows + static_cast<size_t>(std::max(0, v - d)) * stride;
        after[d] = rows + static_cast<size_t>(std::min(h - 1, v + d)) * stride;
    }
    uint16_t *sum = bandSum(band);
    blurLine(rows + static_cast<size_t>(v) * stride, before, after, stride, sum);
    for (int i = 0; i < stride; i++) {
        int value = ((sum[i] + 128) >> 8) + (noise ? noise[i] : 0);
        dest[i] = static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
}

// What both passes of a frame need to know of it.
struct FrameJob {
    long frame;
    unsigned char *image;
};

void composeBand(int b, void *context)
{
    const FrameJob &job = *static_cast<const FrameJob *>(context);
    int h = gVcam.param.ysize, stride = gVcam.param.xsize * 3;
    int begin = bandBegin(b, h), end = bandBegin(b + 1, h);
    size_t from = static_cast<size_t>(begin) * stride;
    std::memcpy(gVcam.compose.data() + from, gVcam.background.data() + from, static_cast<size_t>(end - begin) * stride);
    for (int m = 0; m < gVcam.scene.markerNum; m++) drawMarker(m, job.frame, begin, end);
    if (gVcam.blurRadius > 0) blurRows(b);
}

void finishBand(int b, void *context)
{
    const FrameJob &job = *static_cast<const FrameJob *>(context);
    int h = gVcam.param.ysize, stride = gVcam.param.xsize * 3;
    for (int v = bandBegin(b, h); v < bandBegin(b + 1, h); v++)
        finishRow(b, v, job.frame, job.image + static_cast<size_t>(v) * stride);
}

}  // namespace

void vcamDrawFrame(long frame, unsigned char *image)
{
    // Bands of rows are made side by side. Within a band a pixel gets the same
    // markers in the same order, and the horizontal blur stays in its row, so
    // the picture is the same however the bands are scheduled; the vertical
    // pass needs the neighbouring bands and comes after.
    FrameJob job = {frame, image};
    vcamRunBands(VCAM_BANDS, composeBand, &job);
    vcamRunBands(VCAM_BANDS, finishBand, &job);
}
