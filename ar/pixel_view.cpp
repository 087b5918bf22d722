/*
 * Scores how well a small square in the camera image matches a template, pixel by pixel.
 * arViewPixels maps the pixels round the pattern area back into the square, records where each
 * looks into the template grids, and normalises the pixel values into an ARPixelView. arFillBox
 * then samples a template at those places, and arScoreBox blurs the result and correlates it with
 * the pixels. arAlignedScore repeats this chain while nudging the corners. Frame size and row
 * length come from arParam, which must describe the image passed in.
 */
#include "ar/pixel_view.h"

#include <algorithm>
#include <cmath>

#include "ar/param.h"

namespace {

// Three times the widest sigma is 3.9, rounded up to 4. The box margin, the row padding and the
// weight table all use this reach, so a wider blur needs it raised.
const int LENS_REACH = 4;  // px, 3 sigma of the widest
const double ALIGN_STEPS[] = {0.25, 0.1};  // px at the corners

// Orthonormalises row b of basis against the rows before it. False when it vanishes.
bool orthonormalise(ARPixelView &pv, int b)
{
    // Gram-Schmidt: the rows before b must already be orthonormal, so the caller goes through b =
    // 0, 1, 2 in order.
    for (int a = 0; a < b; a++) {
        double d = 0.0;
        for (int i = 0; i < pv.n; i++) d += pv.basis[a][i] * pv.basis[b][i];
        for (int i = 0; i < pv.n; i++) pv.basis[b][i] -= (float)(d * pv.basis[a][i]);
    }
    double power = 0.0;
    for (int i = 0; i < pv.n; i++) power += (double)pv.basis[b][i] * pv.basis[b][i];
    // Next to nothing is left when the row depends on earlier ones, as when the pixels share one v
    // and the v row is merely a constant.
    if (power <= 1e-9) return false;
    const double norm = std::sqrt(power);
    for (int i = 0; i < pv.n; i++) pv.basis[b][i] = (float)(pv.basis[b][i] / norm);
    return true;
}

// out[x] += weight * (a[x] + b[x]): one pair of taps of the lens blur along a
// row, in a loop the compiler can vectorise.
void addTaps(float *out, const float *a, const float *b, float weight, int w)
{
    for (int x = 0; x < w; x++) out[x] += weight * (a[x] + b[x]);
}

// One pass of the lens blur over the box, along rows or columns; the box's
// edge pixels repeat beyond it. Row by row, each pixel's taps still sum
// nearest first, so the sums are those of one pixel at a time to the bit.
void lensPass(const float *in, float *out, int w, int h, bool alongRows, const float *weight, int radius)
{
    // A box one pixel high may be AR_VIEW_BOX_MAX wide, hence the size.
    float edged[AR_VIEW_BOX_MAX + 2 * LENS_REACH];  // one row and its repeated edge pixels
    // The output is overwritten before the input has been fully used, so in and out must be
    // different buffers.
    for (int j = 0; j < w * h; j++) out[j] = weight[0] * in[j];
    for (int y = 0; y < h; y++) {
        float *row = out + y * w;
        if (alongRows) {
            const float *from = in + y * w;
            for (int x = 0; x < LENS_REACH; x++) {
                edged[x] = from[0];
                edged[LENS_REACH + w + x] = from[w - 1];
            }
            for (int x = 0; x < w; x++) edged[LENS_REACH + x] = from[x];
            // Shifting the padded row by k either way lines up both neighbours at distance k. The
            // padding covers LENS_REACH pixels, so radius must not exceed it.
            for (int k = 1; k <= radius; k++) addTaps(row, edged + LENS_REACH - k, edged + LENS_REACH + k, weight[k], w);
        } else {
            // Whole rows serve as taps here; clamping the row number repeats the top and bottom
            // rows.
            for (int k = 1; k <= radius; k++)
                addTaps(row, in + std::max(0, y - k) * w, in + std::min(h - 1, y + k) * w, weight[k], w);
        }
    }
}

// For each blur level, the centre weight followed by the weight shared by the two pixels at
// distance k.
struct LensTaps {
    float weight[AR_LENS_LEVELS][LENS_REACH + 1];
    int radius[AR_LENS_LEVELS];
};

LensTaps makeLensTaps()
{
    LensTaps t = {};
    // Level 0 has sigma 0, which would divide by zero; its weights stay zero and arScoreBox skips
    // the blur for it.
    for (int l = 1; l < AR_LENS_LEVELS; l++) {
        t.radius[l] = std::min(LENS_REACH, (int)std::ceil(3.0 * AR_LENS_SIGMA[l]));
        double sum = 0.0;
        const double twoVariance = 2.0 * AR_LENS_SIGMA[l] * AR_LENS_SIGMA[l];
        // Side weights count twice because each serves two pixels, so the taps add up to 1 and a
        // flat area keeps its value. Sigma 0.5 gives radius 2 and weights of about 0.787, 0.106
        // and 0.0003.
        for (int k = 0; k <= t.radius[l]; k++) sum += (k ? 2.0 : 1.0) * std::exp(-k * k / twoVariance);
        for (int k = 0; k <= t.radius[l]; k++) t.weight[l][k] = (float)(std::exp(-k * k / twoVariance) / sum);
    }
    return t;
}

}  // namespace

// On false, pv may be partly filled and must not be scored.
bool arViewPixels(const ARUint8 *image, const ARSquareMap &m, ARPixelView &pv)
{
    // Inverse of [[a b c] [d e f] [g h 1]]: pixel -> (u, v).
    const double A[3][3] = {{m.a, m.b, m.c}, {m.d, m.e, m.f}, {m.g, m.h, 1.0}};
    double inv[3][3];
    const double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                       A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                       A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    // A singular map flattens the square to a line or point and cannot be inverted.
    if (det == 0.0) return false;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            // Taking the indices cyclically gives each cofactor its sign without a separate
            // factor, and choosing the rows from c transposes them as the inverse requires.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (A[r1][c1] * A[r2][c2] - A[r1][c2] * A[r2][c1]) / det;
        }
    // The pattern fills the middle half of the square in both directions.
    const double LO = 0.25, HI = 0.75;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    const double corner[4][2] = {{LO, LO}, {HI, LO}, {HI, HI}, {LO, HI}};
    for (const auto &q : corner) {
        double x, y;
        arSquareMapApply(m, q[0], q[1], &x, &y);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // The margin gives the lens blur real neighbours for the pattern's outer pixels. At the
    // frame's edge the box is clipped, and lensPass repeats its edge pixels instead.
    const int xa = std::max(0, (int)std::floor(x0) - LENS_REACH);
    const int xb = std::min(arParam.xsize - 1, (int)std::ceil(x1) + LENS_REACH);
    const int ya = std::max(0, (int)std::floor(y0) - LENS_REACH);
    const int yb = std::min(arParam.ysize - 1, (int)std::ceil(y1) + LENS_REACH);
    if (xb < xa || yb < ya) return false;
    pv.boxW = xb - xa + 1;
    pv.boxH = yb - ya + 1;
    // The arrays in pv and the local buffers in the scoring functions have this fixed size.
    if (pv.boxW * pv.boxH > AR_VIEW_BOX_MAX) return false;
    pv.n = 0;
    for (int y = ya; y <= yb; y++)
        for (int x = xa; x <= xb; x++) {
            const double w = inv[2][0] * x + inv[2][1] * y + inv[2][2];
            const double u = (inv[0][0] * x + inv[0][1] * y + inv[0][2]) / w;
            const double v = (inv[1][0] * x + inv[1][1] * y + inv[1][2]) / w;
            // Cell centres of the area at 0..15, shifted into the padded frame;
            // beyond it the border's ink goes on. A pixel on the view's horizon
            // (w = 0, u or v not a number) takes the frame's corner.
            const double su = (u - 0.25) * 2.0 * AR_PATT_SIZE_X - 0.5 + AR_READ_PAD;
            // The first cell's centre, v = 0.25 + 1/64, gives 32 / 64 - 0.5 = 0 and so lands
            // exactly on AR_READ_PAD.
            const double sv = (v - 0.25) * 2.0 * AR_PATT_SIZE_Y - 0.5 + AR_READ_PAD;
            const int j = (y - ya) * pv.boxW + (x - xa);
            for (int g = 0; g <= AR_READ_MIP_COUNT; g++) {
                // A block's centre lies (block - 1) / 2 cells past its first cell's.
                const int block = g ? AR_READ_MIP_BLOCK[g - 1] : 1, nb = AR_READ_PADDED / block;
                // With a block of 2, su = 2.5 gives (2.5 - 0.5) / 2 = 1, the centre of the second
                // block.
                const double bu = (su - (block - 1) / 2.0) / block, bv = (sv - (block - 1) / 2.0) / block;
                // Stopping short of nb - 1 keeps iu at nb - 2 or less, so the right and lower
                // neighbours read by arFillBox exist. NaN is caught first because clamp would pass
                // it on to the int conversion.
                const double cu = std::isnan(bu) ? 0.0 : std::clamp(bu, 0.0, nb - 1.001);
                const double cv = std::isnan(bv) ? 0.0 : std::clamp(bv, 0.0, nb - 1.001);
                const int iu = (int)cu, iv = (int)cv;
                pv.index[g][j] = iv * nb + iu;
                pv.fx[g][j] = (float)(cu - iu);
                pv.fy[g][j] = (float)(cv - iv);
            }
            // Written as a negation so that NaN is skipped too. Pixels outside the area keep their
            // template lookup, since the blur draws on them, but are not compared.
            if (!(u >= LO && u <= HI && v >= LO && v <= HI)) continue;
            if (pv.n == AR_VIEW_PIXELS_MAX) return false;
            const ARUint8 *p = image + ((size_t)y * arParam.xsize + x) * 3;
            const int i = pv.n++;
            // The mean of the three channels, inverted: black gives 255 and white 0.
            pv.value[i] = (float)(255.0 - (p[0] + p[1] + p[2]) / 3.0);
            pv.at[i] = j;
            pv.basis[0][i] = 1.0f;
            // These rows start as plain offsets from the square's middle and become orthonormal
            // only after the loop, once the set of pixels is known.
            pv.basis[1][i] = (float)(u - 0.5);
            pv.basis[2][i] = (float)(v - 0.5);
        }
    if (pv.n < 16) return false;
    for (int b = 0; b < 3; b++)
        if (!orthonormalise(pv, b)) return false;
    double power = 0.0;
    // Taking out the constant, u and v parts removes overall brightness and an even lighting
    // gradient, so neither affects the score.
    for (int b = 0; b < 3; b++) {
        double d = 0.0;
        for (int i = 0; i < pv.n; i++) d += pv.basis[b][i] * pv.value[i];
        for (int i = 0; i < pv.n; i++) pv.value[i] -= (float)(d * pv.basis[b][i]);
    }
    for (int i = 0; i < pv.n; i++) power += (double)pv.value[i] * pv.value[i];
    // An area that is nothing but an even ramp has no pattern left, and its norm could not be
    // divided by.
    if (power <= 0.0) return false;
    const double norm = std::sqrt(power);
    for (int i = 0; i < pv.n; i++) pv.value[i] = (float)(pv.value[i] / norm);
    return true;
}

void arFillBox(const ARPixelView &pv, const float *padded, int f, float *box)
{
    const int g = arReadFootprintGrid(f), cells = pv.boxW * pv.boxH;
    // Entries per row of the chosen grid. It must equal the nb with which arViewPixels built the
    // index, or t[row] would not be the entry below.
    const int row = g ? AR_READ_PADDED / AR_READ_MIP_BLOCK[g - 1] : AR_READ_PADDED;
    const int *index = pv.index[g];
    const float *fx = pv.fx[g], *fy = pv.fy[g];
    for (int j = 0; j < cells; j++) {
        const float *t = padded + index[j];
        // Interpolates along the upper and lower pair, then between them: entries 10 and 20 with
        // fx = 0.25 give 12.5.
        const float top = t[0] + fx[j] * (t[1] - t[0]);
        const float bottom = t[row] + fx[j] * (t[row + 1] - t[row]);
        box[j] = top + fy[j] * (bottom - top);
    }
}

double arScoreBox(const ARPixelView &pv, const float *filled, int lens)
{
    // The lens levels' taps, made once (a function's static is made once
    // whichever thread comes first).
    static const LensTaps taps = makeLensTaps();
    // Two buffers, because lensPass cannot work in place.
    float blurred[AR_VIEW_BOX_MAX], tmp[AR_VIEW_BOX_MAX];
    const float *box = filled;
    if (lens > 0) {
        // A Gaussian splits into a row pass and a column pass, which together give the round blur
        // at far fewer taps than a square kernel.
        lensPass(filled, tmp, pv.boxW, pv.boxH, true, taps.weight[lens], taps.radius[lens]);
        lensPass(tmp, blurred, pv.boxW, pv.boxH, false, taps.weight[lens], taps.radius[lens]);
        box = blurred;
    }
    float dot = 0.0f, power = 0.0f, along[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < pv.n; i++) {
        const float p = box[pv.at[i]];
        dot += pv.value[i] * p;
        power += p * p;
        along[0] += pv.basis[0][i] * p;
        along[1] += pv.basis[1][i] * p;
        along[2] += pv.basis[2][i] * p;
    }
    // The basis is orthonormal, so subtracting the squared projections leaves the template's power
    // without its constant, u and v parts. The dot product needs no such correction, because the
    // pixel values are already orthogonal to the basis and of norm 1.
    const float rest = power - along[0] * along[0] - along[1] * along[1] - along[2] * along[2];
    // A template with nothing left beyond a ramp scores 0 instead of dividing by zero.
    return rest > 0.0f ? dot / std::sqrt(rest) : 0.0;
}

double arScorePixels(const ARPixelView &pv, const float *padded, int f, int lens)
{
    float box[AR_VIEW_BOX_MAX];
    // The filled box does not depend on lens, so code comparing several blur levels can fill once
    // and call arScoreBox for each.
    arFillBox(pv, padded, f, box);
    return arScoreBox(pv, box, lens);
}

double arAlignedScore(const ARUint8 *image, const double x[4], const double y[4], double side, const float *padded,
                      int f, int lens, double start, ARPixelView &pv)
{
    // The corners are scaled about their mean, so a change of scale does not also shift the
    // square.
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < 4; i++) cx += x[i] / 4, cy += y[i] / 4;
    double p[3] = {0.0, 0.0, 0.0}, best = start;  // shift x, shift y, scale (px at the corners)
    auto score = [&](const double q[3]) {
        double ax[4], ay[4];
        // With side 20, q[2] = 0.25 gives a scale of 1.025, which moves an edge 10 px from the
        // centre outwards by 0.25 px.
        const double scale = 1.0 + q[2] / (side / 2);
        for (int i = 0; i < 4; i++) {
            ax[i] = cx + (x[i] - cx) * scale + q[0];
            ay[i] = cy + (y[i] - cy) * scale + q[1];
        }
        ARSquareMap map;
        // A view that cannot be formed scores -1, the lowest a cosine can be, so it does not
        // replace a start of -1 or more.
        if (arSquareMapMake(ax, ay, &map) < 0 || !arViewPixels(image, map, pv)) return -1.0;
        return arScorePixels(pv, padded, f, lens);
    };
    // Coarse steps first, then fine ones from the best position so far. With two sweeps of six
    // tries per step size, at most 24 views are made.
    for (double step : ALIGN_STEPS)
        for (int sweep = 0; sweep < 2; sweep++) {
            bool moved = false;
            for (int k = 0; k < 3; k++)
                for (int sign = -1; sign <= 1; sign += 2) {
                    // Copied afresh for each try, so an accepted move is the base for the next
                    // one. After an accepted minus step, the plus step returns to the position
                    // just left.
                    double q[3] = {p[0], p[1], p[2]};
                    q[k] += sign * step;
                    const double s = score(q);
                    if (s > best) best = s, p[k] = q[k], moved = true;
                }
            // Without a move, another sweep would only repeat the same six tries.
            if (!moved) break;
        }
    return best;
}

