// Sections: sampling a square (cells, the border's rings); the look (a view
// of a square, the border's inner ring); the template comparison (cells,
// then pixel by pixel, the frame's imaging); the context; decoding a grid
// design; judging one square; the whole frame (second looks, one read an id,
// what is remembered); the pose's corners and the reads' clarity.
#include "ar/acceptance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ar/border_edges.h"
#include "ar/grid_decode.h"
#include "ar/param.h"
#include "ar/pixel_view.h"
#include "ar/read_likelihood.h"
#include "ar/read_templates.h"

int arAcceptanceMode = 1;
int arAcceptOneScore = 0;

namespace {

// The template blur levels a read's scale makes likely: a pixel's footprint
// and a little lens blur.
const double PSF_MIN = 0.4, PSF_MAX = 1.3;  // px
const double PIXEL_PSF_MIN = 0.25;        // px: the least blur a pixel's footprint gives

const int RING = 8;  // samples per side of the border and margin rings

double greyAtSquare(const ARUint8 *image, const ARSquareMap &map, double u, double v)
{
    double x, y;
    arSquareMapApply(map, u, v, &x, &y);
    return arGreyAt(image, x, y);
}

double median(double *v, int n)
{
    std::nth_element(v, v + n / 2, v + n);
    return v[n / 2];
}

// The pattern area's 16 x 16 cells, each the mean of sub x sub bilinear
// samples spread over it. -1 when part of it lies off the frame.
int sampleCells(const ARUint8 *image, const ARSquareMap &map, int sub, double cells[AR_PATT_CELLS])
{
    for (int r = 0; r < AR_PATT_SIZE_Y; r++)
        for (int c = 0; c < AR_PATT_SIZE_X; c++) {
            double sum = 0.0;
            for (int j = 0; j < sub; j++)
                for (int i = 0; i < sub; i++) {
                    const double u = 0.25 + 0.5 * (c + (i + 0.5) / sub) / AR_PATT_SIZE_X;
                    const double v = 0.25 + 0.5 * (r + (j + 0.5) / sub) / AR_PATT_SIZE_Y;
                    const double g = greyAtSquare(image, map, u, v);
                    if (g < 0.0) return -1;
                    sum += g;
                }
            cells[r * AR_PATT_SIZE_X + c] = sum / (sub * sub);
        }
    return 0;
}

// Samples along side s (from vertex s to s + 1) at depth d into the square
// (negative: outside it), t from 0.15 to 0.85 of the side.
int sampleSide(const ARUint8 *image, const ARSquareMap &map, int s, double d, double *out)
{
    int n = 0;
    for (int k = 0; k < RING; k++) {
        const double t = 0.15 + 0.7 * (k + 0.5) / RING;
        double u, v;
        switch (s) {
        case 0: u = t, v = d; break;
        case 1: u = 1.0 - d, v = t; break;
        case 2: u = 1.0 - t, v = 1.0 - d; break;
        default: u = d, v = 1.0 - t; break;
        }
        const double g = greyAtSquare(image, map, u, v);
        if (g >= 0.0) out[n++] = g;
    }
    return n;
}

// A view of a square: four corners apart, turning one way round.
bool plausibleSquare(const double x[4], const double y[4], double *meanSide, double *shortestSide)
{
    double sum = 0.0, turn = 0.0, shortest = 1e300;
    for (int i = 0; i < 4; i++) {
        const int j = (i + 1) % 4, k = (i + 3) % 4;
        const double ex = x[j] - x[i], ey = y[j] - y[i], fx = x[k] - x[i], fy = y[k] - y[i];
        const double e = std::hypot(ex, ey);
        if (e <= 0.0 || std::hypot(fx, fy) <= 0.0) return false;
        sum += e;
        shortest = std::min(shortest, e);
        const double cross = ex * fy - ey * fx;
        if (i > 0 && (cross > 0.0) != (turn > 0.0)) return false;  // not convex
        turn = cross;
    }
    *meanSide = sum / 4.0;
    *shortestSide = shortest;
    return true;
}

// The border a quarter of the side deep, as ours is: other fiducials'
// thinner frames show their code where ours is still ink. Its contrast is
// taken against the margin round the square, which must be seen on three
// sides at least.
int judgeBorder(const ARAcceptParams &P, const ARUint8 *image, const ARSquareMap &map, double side)
{
    double border[4 * RING], inner[4 * RING], outside[4 * RING];
    int nb = 0, ni = 0, no = 0, sidesSeen = 0;
    // Outside: about a tenth of the side out, at least a pixel clear of the edge.
    const double out = -std::max(0.08, 1.2 / side);
    for (int s = 0; s < 4; s++) {
        nb += sampleSide(image, map, s, 0.125, border + nb);
        ni += sampleSide(image, map, s, P.borderInnerDepth, inner + ni);
        const int n = sampleSide(image, map, s, out, outside + no);
        sidesSeen += n >= RING / 2;
        no += n;
    }
    if (nb < 2 * RING || sidesSeen < 3) return AR_READ_MARGIN;
    const double dark = median(border, nb), contrast = median(outside, no) - dark;
    if (ni > 0 && median(inner, ni) > dark + P.borderInnerLevel * contrast) return AR_READ_BORDER;
    return AR_READ_ACCEPTED;
}

// Eight partial sums, so the compiler may keep them in one vector register.
float dot(const float *x, const float *t)
{
    float part[8] = {};
    for (int i = 0; i < AR_PATT_CELLS; i += 8)
        for (int k = 0; k < 8; k++) part[k] += x[i + k] * t[i + k];
    return ((part[0] + part[4]) + (part[1] + part[5])) + ((part[2] + part[6]) + (part[3] + part[7]));
}

// The calibrated floor is the first marker-free square's ratio not let through.
bool oneScoreTakes(double likelihood, double shortest)
{
    return likelihood > arReadLikelihoodMin(shortest);
}

// Small squares are compared pixel by pixel (ar/pixel_view.h).
const double FOOTPRINT_MAX = 0.8;  // px: the most blur the footprint itself gives

// Best and runner-up over every active pattern and turn by score(k, h); kept
// in check when better than what it holds.
template <typename Score>
void bestAt(const ARReadTemplate *templates, Score score, ARReadCheck &check)
{
    double best = -1.0, second = -1.0;
    int id = -1, dir = -1;
    for (int k = 0; k < AR_PATT_NUM_MAX; k++) {
        if (!templates[k].loaded || !templates[k].active) continue;
        for (int h = 0; h < 4; h++) {
            const double s = score(k, h);
            if (s > best) {
                second = best;
                best = s;
                id = k;
                dir = h;
            } else if (s > second) {
                second = s;
            }
        }
    }
    if (best > check.score) {
        check.score = best;
        check.runnerUp = second;
        check.id = id;
        check.dir = dir;
    }
}

// Each leading candidate is aligned (arAlignedScore) before they are compared.
const int ALIGN_CANDIDATES = 3;

// The runner-up's excess residual over the best's in units of the best's
// residual per pixel, over pixels.
double residualRatio(const ARReadCheck &c, double pixels)
{
    if (pixels <= AR_READ_FITTED) return 0.0;
    const double best = c.score * c.score, second = c.runnerUp * c.runnerUp;
    return (pixels - AR_READ_FITTED) * (best - second) / (2.0 * std::max(1e-9, 1.0 - best));
}

// A small square compared pixel by pixel may leave a gap to the runner-up
// below what its size shows in general and still be clear by its residuals.
// The model's own misfit is part of the best's residual; and only a close fit
// has a residual that can stand for noise at all (phantoms fit every pattern
// loosely).
bool clearOverResidual(const ARAcceptParams &P, const ARReadCheck &c, int pixels)
{
    return c.score >= P.residualFitMin && residualRatio(c, pixels) >= P.likelihoodMin;
}

// How the frame was imaged, as its clear reads show it: the lens blur, and
// whether prints were read through the pixels' footprints or from a pyramid's
// blocks. The camera is the same for every square; a square too small to tell
// two designs apart under a free choice of blur is compared under this one.
enum { FAMILY_FOOTPRINT, FAMILY_PYRAMID, FAMILIES };
struct Imaging {
    int lens, family;
};
// What one read's pixel comparison showed of it: the least misfit (1 - score^2)
// of its read in each family and lens blur.
struct ImagingEvidence {
    int pixels;
    double misfit[FAMILIES][AR_LENS_LEVELS];
};

// What judging a square finds before its pattern area is compared pixel by
// pixel: its corners (fitted to the border's edges when it is small), its
// cells and their reading. A second look starts from here.
struct Looked {
    double x[4], y[4], side, shortest;
    double cells[AR_PATT_CELLS];
    ARReadCheck cellsRead;  // the cells' best and runner-up
    ARSquareMap fine;       // the map the pixels are seen through
    bool small;             // to be compared pixel by pixel
};

struct Remembered {
    int valid, age;
    double cf;
    double vertex[4][2];
};

const int READS_MAX = AR_SQUARE_MAX + AR_PATT_NUM_MAX;

}  // namespace

// Everything one caller's acceptance keeps: its thresholds, the verdicts it
// remembers, its copy of the templates and code book, and its scratch.
struct ARAcceptContext {
    ARAcceptParams params;
    Remembered remembered[AR_PATT_NUM_MAX];
    ARReadTemplate templates[AR_PATT_NUM_MAX];
    ARGridCode code;
    bool grid[AR_PATT_NUM_MAX];  // the slot is decoded, not compared
    ARPixelView view;
    ARReadCheck own[READS_MAX];
    ImagingEvidence evidence[READS_MAX];
    Looked looked[READS_MAX];
    bool compared[READS_MAX];
};

namespace {

// The fitted corners, kept in the check for the pose (ideal pixels).
void keepCorners(const ARBorderFit &fit, ARReadCheck &check)
{
    for (int i = 0; i < 4; i++)
        arParamObserv2Ideal(arParam.dist_factor, fit.x[i], fit.y[i], &check.vertex[i][0], &check.vertex[i][1]);
    check.refined = 1;
}

// A grid design's square, decoded (ar/grid_decode.h), a small one on the
// corners its border's edges fit: true when the code names an id.
bool decodeGrid(ARAcceptContext &ctx, const ARUint8 *image, const Looked &sq, ARReadCheck &check)
{
    const ARAcceptParams &P = ctx.params;
    ARBorderFit fit;
    ARGridRead read;
    int slot, dir;
    const bool small = sq.side < P.gridFitBelow;
    if ((small ? arFitBorderEdges(image, sq.x, sq.y, &fit) : arGridSquareLevels(image, sq.x, sq.y, &fit)) < 0 ||
        arGridReadCells(image, fit, P.gridLevelMargin, P.gridCertaintyZ, P.gridLeanZ, &read) < 0)
        return false;
    const int errors = arGridDecode(ctx.code, read, P.gridWrongMax, &slot, &dir);
    if (errors < 0) return false;
    check.verdict = AR_READ_ACCEPTED;
    check.id = slot;
    check.dir = dir;
    check.errors = errors;
    if (small) keepCorners(fit, check);
    check.score = check.runnerUp = -1.0;
    return true;
}

// The square's look; false when that settles the verdict (or only the look
// is asked for). Else sq holds what reading it needs.
bool look(ARAcceptContext &ctx, const ARUint8 *image, const ARMarkerInfo &m, bool lookOnly, ARReadCheck &check,
          Looked &sq)
{
    const ARAcceptParams &P = ctx.params;
    double *x = sq.x, *y = sq.y, &side = sq.side, &shortest = sq.shortest;
    for (int i = 0; i < 4; i++) arParamIdeal2Observ(arParam.dist_factor, m.vertex[i][0], m.vertex[i][1], &x[i], &y[i]);
    ARSquareMap map;
    if (!plausibleSquare(x, y, &side, &shortest) || arSquareMapMake(x, y, &map) < 0) {
        check.verdict = AR_READ_SHAPE;
        return false;
    }
    const bool decoded = !lookOnly && ctx.code.words > 0 && decodeGrid(ctx, image, sq, check);
    if (decoded && check.id == m.id && check.dir == m.dir) {
        check.score = m.cf;  // the detector's read, confirmed
        return false;
    }
    // Pattern cells are side / 32 px; sample each at about two points a pixel.
    const double cellPx = side / 32.0;
    const int sub = std::clamp((int)std::ceil(2.0 * cellPx), 2, 4);
    double *cells = sq.cells;
    if (sampleCells(image, map, sub, cells) < 0) {
        check.verdict = AR_READ_MARGIN;
        return false;
    }
    float input[AR_PATT_CELLS];
    for (int i = 0; i < AR_PATT_CELLS; i++) input[i] = (float)(255.0 - cells[i]);
    arReadNormalise(input);
    // Each blur level the scale makes likely is tried; the level where some
    // pattern fits best is the one the square is seen at, and there the best
    // and the runner-up (any other pattern or turn) are compared.
    int lo = 0, hi = AR_READ_LEVELS - 1;
    while (lo < AR_READ_LEVELS - 1 && AR_READ_LEVEL_SIGMA[lo + 1] <= PSF_MIN / cellPx) lo++;
    while (hi > lo && AR_READ_LEVEL_SIGMA[hi - 1] >= PSF_MAX / cellPx) hi--;
    if (decoded) {
        // Read otherwise than the detector did: its cf becomes the cells' match.
        for (int l = lo; l <= hi; l++)
            check.score = std::max(check.score, (double)dot(input, ctx.templates[check.id].level[l][check.dir]));
        return false;
    }
    check.verdict = judgeBorder(P, image, map, side);
    if (check.verdict != AR_READ_ACCEPTED || lookOnly) return false;

    check.score = check.runnerUp = -1.0;
    for (int l = lo; l <= hi; l++)
        bestAt(ctx.templates, [&](int k, int h) { return (double)dot(input, ctx.templates[k].level[l][h]); }, check);
    // Cells that already name one pattern clearly need no comparison pixel by pixel.
    const bool clear = check.id == m.id && check.dir == m.dir &&
                       (arAcceptOneScore ? oneScoreTakes(arReadLikelihood(check.score, check.runnerUp, AR_PATT_CELLS), shortest)
                                         : 1.0 - check.runnerUp >= P.misfitClear * (1.0 - check.score));
    // A small square is compared on the corners its border's edges give.
    ARBorderFit edges;
    sq.small = !clear && side < P.pixelsBelow && check.id >= 0;
    if (sq.small && arFitBorderEdges(image, x, y, &edges) == 0 && arSquareMapMake(edges.x, edges.y, &sq.fine) == 0) {
        std::copy(edges.x, edges.x + 4, x);
        std::copy(edges.y, edges.y + 4, y);
        keepCorners(edges, check);
    } else {
        sq.fine = map;
    }
    sq.cellsRead = check;
    return true;
}

// The square's pattern read from what its look found, pixel by pixel when it
// is small (under the frame's imaging when given; evidence, when given, gets
// what the comparison shows of that): the verdict, the read and its match in
// check. Returns the pixels compared, 0 for none.
int readPattern(ARAcceptContext &ctx, const ARUint8 *image, const ARMarkerInfo &m, const Looked &sq,
                const Imaging *imaging, ImagingEvidence *evidence, ARReadCheck &check)
{
    const ARAcceptParams &P = ctx.params;
    const ARReadTemplate *templates = ctx.templates;
    const ARReadShapes &shapes = arReadShapes();
    ARPixelView &view = ctx.view;
    const double *x = sq.x, *y = sq.y, side = sq.side, shortest = sq.shortest, cellPx = side / 32.0;
    check = sq.cellsRead;
    double floorScore = -1.0;  // the score the floors judge: before any alignment
    int pixels = 0;
    double lensBlur = 0.0;  // px, of the pixel comparison
    if (sq.small && arViewPixels(image, sq.fine, view)) {
        pixels = view.n;
        // Pixel by pixel: the footprint at which the cells' best fits best
        // (under the frame's imaging when given), then every pattern and turn
        // at that footprint. The pixel's own footprint is part of the
        // template's blur here; a pyramid's blocks are tried besides, the
        // unblurred cells being its level of a cell a texel.
        int plo = 0, phi = 0, level = -1, lens = 0;
        while (plo < AR_READ_LEVELS - 1 && AR_READ_LEVEL_SIGMA[plo + 1] <= PIXEL_PSF_MIN / cellPx) plo++;
        while (phi < AR_READ_LEVELS - 1 && AR_READ_LEVEL_SIGMA[phi + 1] <= FOOTPRINT_MAX / cellPx) phi++;
        int tried[AR_READ_FOOTPRINTS + 1], footprints = 0;
        if (plo > 0) tried[footprints++] = 0;
        for (int l = plo; l <= std::max(plo, phi); l++) tried[footprints++] = l;
        for (int b = 0; b < AR_READ_MIP_COUNT; b++) tried[footprints++] = AR_READ_LEVELS + b;
        double fit = -2.0;
        float box[AR_VIEW_BOX_MAX];
        // What this comparison shows of the frame's imaging counts only if
        // the cells' best it is made on is the read.
        if (evidence) {
            evidence->pixels = 0;
            for (auto &row : evidence->misfit)
                for (double &v : row) v = 2.0;
        }
        const int fitId = check.id, fitDir = check.dir;
        for (int f = 0; f < footprints; f++) {
            const bool pyramid = tried[f] == 0 || tried[f] >= AR_READ_LEVELS, footprint = tried[f] < AR_READ_LEVELS;
            if (imaging && !(imaging->family == FAMILY_PYRAMID ? pyramid : footprint)) continue;
            arFillBox(view, templates[check.id].padded[tried[f]][check.dir], tried[f], box);
            for (int b = 0; b < AR_LENS_LEVELS; b++) {
                if (imaging && b != imaging->lens) continue;
                const double s = arScoreBox(view, box, b);
                if (s > fit) fit = s, level = tried[f], lens = b;
                if (evidence) {
                    const double misfit = 1.0 - std::max(0.0, s) * std::max(0.0, s);
                    double(&least)[FAMILIES][AR_LENS_LEVELS] = evidence->misfit;
                    if (pyramid) least[FAMILY_PYRAMID][b] = std::min(least[FAMILY_PYRAMID][b], misfit);
                    if (footprint) least[FAMILY_FOOTPRINT][b] = std::min(least[FAMILY_FOOTPRINT][b], misfit);
                }
            }
        }
        lensBlur = AR_LENS_SIGMA[lens];
        check.score = check.runnerUp = -1.0;
        check.id = check.dir = -1;
        // Every candidate at that blur, the leading ones aligned.
        // The shapes compete as candidates -1 - n: one that leads leaves no read.
        struct Lead { double score; int k, h; } lead[ALIGN_CANDIDATES];
        int leads = 0;
        double rest = -1.0;
        auto seen = [&](const Lead &c) {
            return c.k >= 0 ? templates[c.k].padded[level][c.h] : shapes.padded[-1 - c.k][level];
        };
        auto offer = [&](Lead c) {
            c.score = arScorePixels(view, seen(c), level, lens);
            for (int i = 0; i < leads; i++)
                if (c.score > lead[i].score) std::swap(c, lead[i]);
            if (leads < ALIGN_CANDIDATES) lead[leads++] = c;
            else rest = std::max(rest, c.score);
        };
        for (int k = 0; k < AR_PATT_NUM_MAX; k++)
            if (templates[k].loaded && templates[k].active)
                for (int h = 0; h < 4; h++) offer({0.0, k, h});
        for (int n = 0; n < AR_READ_SHAPES; n++) offer({0.0, -1 - n, 0});
        double plain[ALIGN_CANDIDATES];
        for (int i = 0; i < leads; i++) plain[i] = lead[i].score;
        for (int i = 0; i < leads; i++)
            lead[i].score = arAlignedScore(image, x, y, side, seen(lead[i]), level, lens, lead[i].score, view);
        for (int i = 0; i < leads; i++) {
            if (lead[i].score > check.score) {
                check.runnerUp = std::max(check.runnerUp, check.score);
                check.score = lead[i].score;
                floorScore = plain[i];
                check.id = std::max(-1, lead[i].k);
                check.dir = lead[i].k >= 0 ? lead[i].h : -1;
            } else {
                check.runnerUp = std::max(check.runnerUp, lead[i].score);
            }
        }
        check.runnerUp = std::max(check.runnerUp, rest);
        if (evidence && check.id == fitId && check.dir == fitDir) evidence->pixels = pixels;
    }
    // The margin is on the misfit: the runner-up must leave clearly more of
    // the sample unexplained than the best.
    // A square the detector left unread or read otherwise must match far
    // better: the detector's own view of it disagrees.
    const bool own = check.id != m.id || check.dir != m.dir;
    if (floorScore < 0.0) floorScore = check.score;
    // A grid design is named by its code alone: a read of one is no template read.
    const bool templateRead = check.id >= 0 && !ctx.grid[check.id];
    check.likelihood = templateRead ? arReadLikelihood(check.score, check.runnerUp, pixels > 0 ? pixels : AR_PATT_CELLS) : 0.0;
    if (arAcceptOneScore) {
        if (check.id < 0)
            check.verdict = AR_READ_WEAK;
        else if (!oneScoreTakes(check.likelihood, shortest))
            check.verdict = AR_READ_AMBIGUOUS;
        else if (ctx.grid[check.id])
            check.verdict = AR_READ_CELLS;
    } else if (check.id < 0 || (own && floorScore < P.ownScoreMin) || (lensBlur >= P.blurredLens && check.score < P.blurredFitMin))
        check.verdict = AR_READ_WEAK;
    else if (((1.0 - check.runnerUp < P.misfitClear * (1.0 - check.score) &&
               (1.0 - check.runnerUp < P.misfitRatio * (1.0 - check.score) ||
                check.score - check.runnerUp < P.scoreMargin)) ||
              (check.score - check.runnerUp) * shortest * shortest < P.evidenceMin) &&
             !clearOverResidual(P, check, pixels))
        check.verdict = AR_READ_AMBIGUOUS;
    else if (ctx.grid[check.id])
        check.verdict = AR_READ_CELLS;  // a grid design is named by its code alone
    return pixels;
}

bool sameVertices(const Remembered &r, const ARMarkerInfo &m)
{
    return std::memcmp(r.vertex, m.vertex, sizeof r.vertex) == 0;
}

// The family and lens blur that leave the least misfit over the reads'
// pixels together, as a likelihood; none from fewer than reads.
bool frameImaging(const ImagingEvidence *evidence, int count, int readsMin, Imaging *imaging)
{
    double cost[FAMILIES][AR_LENS_LEVELS] = {};
    int reads = 0;
    for (int i = 0; i < count; i++) {
        const ImagingEvidence &e = evidence[i];
        if (e.pixels <= 0) continue;
        reads++;
        for (int f = 0; f < FAMILIES; f++)
            for (int b = 0; b < AR_LENS_LEVELS; b++) cost[f][b] += e.pixels * std::log(std::max(1e-6, e.misfit[f][b]));
    }
    if (reads < readsMin) return false;
    *imaging = {0, 0};
    for (int f = 0; f < FAMILIES; f++)
        for (int b = 0; b < AR_LENS_LEVELS; b++)
            if (cost[f][b] < cost[imaging->family][imaging->lens]) *imaging = {b, f};
    return true;
}

// The acceptance of the trainer and the tools that hold no context of their own.
ARAcceptContext *gDefaultContext = nullptr;

ARAcceptContext &defaultContext()
{
    if (!gDefaultContext) gDefaultContext = arAcceptContextNew(ARAcceptParams());
    return *gDefaultContext;
}

}  // namespace

const char *arReadVerdictName(int verdict)
{
    static const char *const NAMES[AR_READ_VERDICT_COUNT] = {"accepted", "unmatched", "shape", "border",   "margin",
                                                             "weak",     "ambiguous", "cells", "duplicate"};
    return verdict >= 0 && verdict < AR_READ_VERDICT_COUNT ? NAMES[verdict] : "unknown";
}

ARAcceptContext *arAcceptContextNew(const ARAcceptParams &params)
{
    ARAcceptContext *ctx = new ARAcceptContext();
    ctx->params = params;
    return ctx;
}

void arAcceptContextFree(ARAcceptContext *ctx)
{
    delete ctx;
}

ARAcceptParams &arAcceptContextParams(ARAcceptContext *ctx)
{
    return ctx->params;
}

const ARGridCode &arAcceptContextCode(const ARAcceptContext *ctx)
{
    return ctx->code;
}

int arAcceptMarkersWith(ARAcceptContext *ctx, const ARUint8 *image, ARMarkerInfo *info, int count, ARReadCheck *check)
{
    const ARAcceptParams &P = ctx->params;
    ImagingEvidence *evidence = ctx->evidence;
    Looked *looked = ctx->looked;
    bool *compared = ctx->compared;
    if (count > READS_MAX) count = READS_MAX;
    if (!check) check = ctx->own;
    for (int i = 0; i < count; i++) evidence[i].pixels = 0, compared[i] = false;
    for (Remembered &r : ctx->remembered)
        if (r.valid && ++r.age > P.rememberCalls) r.valid = 0;
    if (arAcceptanceMode) {
        arReadRefreshTemplates(ctx->templates);
        arGridCodeMake(P.gridFalseRate, P.gridCorrectMax, &ctx->code);
        for (int k = 0; k < AR_PATT_NUM_MAX; k++) ctx->grid[k] = false;
        for (int w = 0; w < ctx->code.words; w++) ctx->grid[ctx->code.slot[w]] = true;
    }
    for (int i = 0; i < count; i++) {
        const ARMarkerInfo &m = info[i];
        ARReadCheck &c = check[i];
        c = {m.id < 0 ? AR_READ_UNMATCHED : AR_READ_ACCEPTED, m.id, m.dir, 0.0, 0.0, 0.0, -1, 0, {}};
        if (!arAcceptanceMode || m.id >= AR_PATT_NUM_MAX) continue;
        const Remembered *r = m.id >= 0 ? &ctx->remembered[m.id] : nullptr;
        if (r && r->valid && r->cf == m.cf && sameVertices(*r, m)) {
            // The detector repeats a read it lost: no evidence of its own in
            // this frame, so any fresh read of the id is clearer.
            c.score = c.runnerUp = m.cf;
            continue;
        }
        c.verdict = AR_READ_ACCEPTED;
        c.id = -1;
        if (look(*ctx, image, m, r && r->valid && r->cf == m.cf, c, looked[i]))
            compared[i] = readPattern(*ctx, image, m, looked[i], nullptr, &evidence[i], c) > 0;
        if (c.id < 0) c.id = m.id, c.dir = m.dir;  // judged by its look alone
        if (c.verdict != AR_READ_ACCEPTED) evidence[i].pixels = 0;
    }
    // The frame's imaging, from the reads accepted pixel by pixel; the small
    // squares left unclear are compared again under it alone.
    Imaging imaging;
    // The one score decides a read as first compared: its threshold was set on those.
    if (arAcceptanceMode && !arAcceptOneScore && frameImaging(evidence, count, P.imagingReads, &imaging))
        for (int i = 0; i < count; i++) {
            const bool unclear = check[i].verdict == AR_READ_AMBIGUOUS || check[i].verdict == AR_READ_WEAK;
            if (!compared[i] || !unclear) continue;
            ARReadCheck again;
            readPattern(*ctx, image, info[i], looked[i], &imaging, nullptr, again);
            if (again.verdict == AR_READ_ACCEPTED && 1.0 - again.runnerUp >= P.imagingClear * (1.0 - again.score))
                check[i] = again;
        }
    // One read per id: the clearest stays. Scores alone would let a small
    // blurred square that fits two designs almost alike beat a large one that
    // tells them apart.
    auto clearer = [&](int j, int i) {
        const double a = arReadClarity(check[j], info[j].area), b = arReadClarity(check[i], info[i].area);
        return a > b || (a == b && j < i);
    };
    for (int i = 0; i < count; i++) {
        if (check[i].verdict != AR_READ_ACCEPTED) continue;
        for (int j = 0; j < count; j++) {
            if (j == i || check[j].verdict != AR_READ_ACCEPTED || check[j].id != check[i].id) continue;
            if (clearer(j, i)) {
                check[i].verdict = AR_READ_DUPLICATE;
                break;
            }
        }
    }
    int accepted = 0;
    for (int i = 0; i < count; i++) {
        ARMarkerInfo &m = info[i];
        if (check[i].verdict != AR_READ_ACCEPTED) {
            m.id = -1;
            continue;
        }
        if (m.id != check[i].id || m.dir != check[i].dir) {
            m.id = check[i].id;
            m.dir = check[i].dir;
            m.cf = check[i].score;
        }
        accepted++;
        Remembered &r = ctx->remembered[m.id];
        if (r.valid && r.cf == m.cf && sameVertices(r, m)) continue;
        r.valid = 1;
        r.age = 0;
        r.cf = m.cf;
        std::memcpy(r.vertex, m.vertex, sizeof r.vertex);
    }
    return accepted;
}

void arAcceptContextReset(ARAcceptContext *ctx)
{
    for (Remembered &r : ctx->remembered) r.valid = 0;
}

int arAcceptMarkers(const ARUint8 *image, ARMarkerInfo *info, int count, ARReadCheck *check)
{
    return arAcceptMarkersWith(&defaultContext(), image, info, count, check);
}

int arUseRefinedCorners(const ARReadCheck &check, ARMarkerInfo *m)
{
    if (!check.refined || check.verdict != AR_READ_ACCEPTED || m->id < 0) return 0;
    // Edge i runs from corner i to i + 1; its unit normal points into the square.
    double line[4][3];
    for (int i = 0; i < 4; i++) {
        const double *a = check.vertex[i], *b = check.vertex[(i + 1) % 4], *c = check.vertex[(i + 2) % 4];
        const double ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
        if (len <= 0.0) return 0;
        double *l = line[i];
        l[0] = -ey / len, l[1] = ex / len;
        if (l[0] * (c[0] - a[0]) + l[1] * (c[1] - a[1]) < 0.0) l[0] = -l[0], l[1] = -l[1];
        l[2] = -(l[0] * a[0] + l[1] * a[1]);
    }
    std::memcpy(m->vertex, check.vertex, sizeof m->vertex);
    std::memcpy(m->line, line, sizeof m->line);
    return 1;
}

double arReadClarity(const ARReadCheck &check, int area)
{
    // A decoded read: the fewer cells corrected the clearer, then the larger
    // square (an area is below AR_AREA_MAX).
    if (check.errors >= 0) return (double)(AR_GRID_CELLS - check.errors) * AR_AREA_MAX + area;
    return residualRatio(check, area / 4.0);
}

void arAcceptMarkersReset()
{
    if (gDefaultContext) arAcceptContextReset(gDefaultContext);
}
