/*
 * Reads, checks, writes, rescales and prints camera records, and converts points between ideal and
 * observed pixels. A record travels from file bytes through decodeRecord to the caller, may be
 * refitted to the frame size, and becomes current when arInitCparam copies it into the shared
 * arParam. Loading alone does not change arParam, so arInitCparam has to run before code that
 * depends on the current camera. The size fitting rests on one calculation, arParamFit, which
 * serves both the changed record and the text describing it.
 */
#include "ar/param.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/debug_output.h"
#include "platform/paths.h"

ARParam arParam = {};

namespace {

// Two 4-byte sizes at offsets 0 and 4, twelve matrix doubles from 8 and four distortion doubles
// from 104: 8 + 96 + 32 = 136.
const int RECORD_BYTES = 136;
// Largest image side we accept from a file: the detector trusts xsize * ysize
// to be the caller's frame, so nonsense sizes must not get through.
const int MAX_IMAGE_SIDE = 16384;

uint32_t readBig32(const unsigned char *p)
{
    // The casts come before the shifts because a byte of 128 or more, promoted to int, would
    // overflow when shifted by 24. Bytes 00 00 02 80 give 640.
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

double readBigDouble(const unsigned char *p)
{
    uint64_t bits = 0;
    // Shifting builds the number from the high byte down, so the host's own byte order does not
    // matter; memcpy then reinterprets the bits without breaking aliasing rules.
    for (int i = 0; i < 8; i++) bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeBig32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = (unsigned char)(v >> (24 - 8 * i));
}

void writeBigDouble(unsigned char *p, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; i++) p[i] = (unsigned char)(bits >> (56 - 8 * i));
}

bool decodeRecord(const unsigned char *rec, ARParam *param)
{
    // A size with its top bit set turns negative in the int and falls to the < 1 test below.
    param->xsize = (int)readBig32(rec);
    param->ysize = (int)readBig32(rec + 4);
    // Row by row: i = 6 is mat[1][2], read from offset 8 + 48 = 56.
    for (int i = 0; i < 12; i++) param->mat[i / 4][i % 4] = readBigDouble(rec + 8 + 8 * i);
    for (int i = 0; i < 4; i++) param->dist_factor[i] = readBigDouble(rec + 104 + 8 * i);
    if (param->xsize < 1 || param->ysize < 1 || param->xsize > MAX_IMAGE_SIDE || param->ysize > MAX_IMAGE_SIDE)
        return false;
    // These tests must precede the final one, since a NaN scale compares unequal to zero and would
    // pass it. On false, param is already overwritten, which is why arParamLoad decodes into a
    // local record.
    for (int i = 0; i < 12; i++)
        if (!std::isfinite(param->mat[i / 4][i % 4])) return false;
    for (int i = 0; i < 4; i++)
        if (!std::isfinite(param->dist_factor[i])) return false;
    // The scale divides every observed -> ideal conversion.
    return param->dist_factor[3] != 0.0;
}

void encodeRecord(const ARParam *param, unsigned char *rec)
{
    // The offsets mirror those in decodeRecord; the two functions must change together.
    writeBig32(rec, (uint32_t)param->xsize);
    writeBig32(rec + 4, (uint32_t)param->ysize);
    for (int i = 0; i < 12; i++) writeBigDouble(rec + 8 + 8 * i, param->mat[i / 4][i % 4]);
    for (int i = 0; i < 4; i++) writeBigDouble(rec + 104 + 8 * i, param->dist_factor[i]);
}

}  // namespace

// The first record goes to param and the other n - 1 to the pointers that follow, which must be of
// type ARParam *. When a later record fails, the earlier targets keep what they were given.
int arParamLoad(const char *filename, int n, ARParam *param, ...)
{
    if (!filename || n < 1 || !param) return -1;
    FILE *fp = openFile(filename, "rb");
    if (!fp) {
        debugPrint("arParamLoad: cannot open %s\n", filename);
        return -1;
    }
    // Started only after the early returns, so the loop leaves by break rather than return to
    // reach va_end and fclose.
    va_list args;
    va_start(args, param);
    int result = 0;
    ARParam *target = param;
    for (int i = 0; i < n; i++) {
        if (i > 0) target = va_arg(args, ARParam *);
        unsigned char rec[RECORD_BYTES];
        ARParam record;
        if (std::fread(rec, 1, RECORD_BYTES, fp) != (size_t)RECORD_BYTES) {
            debugPrint("arParamLoad: %s: record %d is short\n", filename, i);
            result = -1;
            break;
        }
        if (!decodeRecord(rec, &record)) {
            debugPrint("arParamLoad: %s: record %d has impossible values\n", filename, i);
            result = -1;
            break;
        }
        // A null among the further pointers skips its record: the bytes have been read and
        // checked, but are stored nowhere.
        if (target) *target = record;
    }
    va_end(args);
    std::fclose(fp);
    return result;
}

// Opening for writing comes before the first record is encoded, and a failure part way does not
// remove the file.
int arParamSave(const char *filename, int n, const ARParam *param, ...)
{
    if (!filename || n < 1 || !param) return -1;
    FILE *fp = openFile(filename, "wb");
    if (!fp) return -1;
    va_list args;
    va_start(args, param);
    int result = 0;
    const ARParam *source = param;
    for (int i = 0; i < n && result == 0; i++) {
        if (i > 0) source = va_arg(args, const ARParam *);
        unsigned char rec[RECORD_BYTES];
        // A null pointer here ends the save with -1, whereas arParamLoad takes it as a record to
        // skip.
        if (!source) {
            result = -1;
            break;
        }
        encodeRecord(source, rec);
        if (std::fwrite(rec, 1, RECORD_BYTES, fp) != (size_t)RECORD_BYTES) result = -1;
    }
    va_end(args);
    // Buffered bytes may reach the disk only now, so a failing close counts as a failed save.
    if (std::fclose(fp) != 0) result = -1;
    return result;
}

ARParamFit arParamFit(const ARParam *source, int xsize, int ysize)
{
    // Scale 0 marks a fit refused for its sizes. One refused for its kept share returns later with
    // scale and kept filled in, and arParamFitText tells the two apart by that.
    ARParamFit fit = {AR_FIT_REFUSED, 0.0, 0.0, 0.0, 0.0};
    if (!source || source->xsize <= 0 || source->ysize <= 0 || xsize <= 0 || ysize <= 0) return fit;
    // The larger ratio makes the scaled record cover the image on both axes. For 640x480 to
    // 1280x720: max(2, 1.5) = 2, giving 1280x960, kept = 720 / 960 = 0.75 and 120 rows cut at top
    // and bottom.
    fit.scale = std::max((double)xsize / source->xsize, (double)ysize / source->ysize);
    const double w = source->xsize * fit.scale, h = source->ysize * fit.scale;
    fit.kept = std::min(xsize / w, ysize / h);
    if (fit.kept < AR_FIT_KEPT_MIN) return fit;
    fit.cropX = (w - xsize) / 2.0;
    fit.cropY = (h - ysize) / 2.0;
    // Rounding the scale leaves a crop of a few hundredths of a pixel on
    // sizes of one aspect; that is no crop.
    const bool cropped = std::max(fit.cropX, fit.cropY) >= 0.05;
    fit.kind = cropped ? AR_FIT_CROPPED : fit.scale == 1.0 ? AR_FIT_AS_IS : AR_FIT_SCALED;
    return fit;
}

namespace {

// "120" or "1573.3".
std::string pixels(double v)
{
    char text[32];
    // 119.98 lies within 0.05 of a whole number and prints as "120"; 1573.3 keeps its decimal.
    std::snprintf(text, sizeof text, std::fabs(v - std::round(v)) < 0.05 ? "%.0f" : "%.1f", v);
    return text;
}

}  // namespace

std::string arParamFitText(const ARParam *source, int xsize, int ysize)
{
    const ARParamFit fit = arParamFit(source, xsize, ysize);
    char text[320];
    const int fw = source ? source->xsize : 0, fh = source ? source->ysize : 0;
    char scaled[96];
    // The strings returned by pixels live until the end of this statement, long enough for their
    // c_str pointers.
    std::snprintf(scaled, sizeof scaled, "scaled by %.4g to %sx%s", fit.scale, pixels(fw * fit.scale).c_str(),
                  pixels(fh * fit.scale).c_str());
    switch (fit.kind) {
    case AR_FIT_AS_IS:
        std::snprintf(text, sizeof text, "camera file of %dx%d used as is", fw, fh);
        break;
    case AR_FIT_SCALED:
        std::snprintf(text, sizeof text, "camera file of %dx%d %s", fw, fh, scaled);
        break;
    case AR_FIT_CROPPED: {
        // One axis set the scale and has practically no crop, so naming the larger crop describes
        // the whole cut.
        const bool rows = fit.cropY > fit.cropX;
        std::snprintf(text, sizeof text, "camera file of %dx%d %s and cropped to %dx%d (%s %s cut at the %s)", fw, fh,
                      scaled, xsize, ysize, pixels(rows ? fit.cropY : fit.cropX).c_str(), rows ? "rows" : "columns",
                      rows ? "top and at the bottom" : "left and at the right");
        break;
    }
    default:
        // An image wider in shape than the record loses height. 640x480 to 1280x200 scales by 2 to
        // 1280x960 and would keep 200 / 960, printed as 21 % of its height.
        if (fit.scale > 0.0)
            std::snprintf(text, sizeof text,
                          "camera file of %dx%d refused for an image of %dx%d: cropped to that aspect it would keep "
                          "%.0f %% of its %s (at least %.0f %%); use a camera file made for this aspect",
                          fw, fh, xsize, ysize, 100.0 * fit.kept, xsize * fh > ysize * fw ? "height" : "width",
                          100.0 * AR_FIT_KEPT_MIN);
        else
            std::snprintf(text, sizeof text, "camera file of %dx%d cannot serve an image of %dx%d", fw, fh, xsize, ysize);
    }
    return text;
}

int arParamChangeSize(const ARParam *source, int xsize, int ysize, ARParam *newparam)
{
    const ARParamFit fit = arParamFit(source, xsize, ysize);
    if (fit.kind == AR_FIT_REFUSED || !newparam) return -1;
    // Image pixel = scale * record pixel - crop: applied to the projection's
    // rows and to the distortion centre; the distortion factor goes with the
    // squared radius, the scale term is a ratio and stays.
    const double s = fit.scale, crop[2] = {fit.cropX, fit.cropY};
    // Working on a copy lets newparam be the same record as source. The matrix's third row and the
    // distortion scale pass through unchanged.
    ARParam out = *source;
    out.xsize = xsize;
    out.ysize = ysize;
    // A pixel is row r over row 2, so subtracting crop times row 2 shifts the quotient by exactly
    // crop. With scale 2 and cropY 120, a centre at y = 240 moves to 480 - 120 = 360, the middle
    // of 720 rows.
    for (int r = 0; r < 2; r++)
        for (int i = 0; i < 4; i++) out.mat[r][i] = source->mat[r][i] * s - crop[r] * source->mat[2][i];
    out.dist_factor[0] = source->dist_factor[0] * s - fit.cropX;
    out.dist_factor[1] = source->dist_factor[1] * s - fit.cropY;
    // At scale 2 the squared radius is four times larger, so a factor of 40 becomes 10 and the
    // relative displacement stays the same.
    out.dist_factor[2] = source->dist_factor[2] / (s * s);
    *newparam = out;
    return 0;
}

int arInitCparam(const ARParam *param)
{
    if (!param || param->xsize < 1 || param->ysize < 1 || param->dist_factor[3] == 0.0) return -1;
    // The record is copied, so the caller's may go afterwards. This is a plain assignment and must
    // not run while another thread reads arParam.
    arParam = *param;
    return 0;
}

void arParamReset()
{
    // With zero sizes the pose functions and arViewPixels refuse to work until the next
    // arInitCparam.
    arParam = ARParam{};
}

int arParamDisp(const ARParam *param)
{
    // param is read without a check and must not be null.
    std::printf("--------------------------------------\n");
    std::printf("SIZE = %d, %d\n", param->xsize, param->ysize);
    std::printf("Distortion factor = %f %f %f %f\n", param->dist_factor[0], param->dist_factor[1],
                param->dist_factor[2], param->dist_factor[3]);
    for (int j = 0; j < 3; j++) {
        for (int i = 0; i < 4; i++) std::printf("%7.5f ", param->mat[j][i]);
        std::printf("\n");
    }
    std::printf("--------------------------------------\n");
    return 0;
}

int arParamIdeal2Observ(const double dist_factor[4], double ix, double iy, double *ox, double *oy)
{
    const double x0 = dist_factor[0], y0 = dist_factor[1];
    const double k = dist_factor[2] / 100000000.0, s = dist_factor[3];
    // The offset from the centre is scaled first, then shrunk by 1 - k r^2. With factor 10, scale
    // 1 and an offset of 200 px: k = 1e-7, d = 1 - 0.004 = 0.996, observed offset 199.2.
    const double dx = (ix - x0) * s, dy = (iy - y0) * s;
    const double d = 1.0 - k * (dx * dx + dy * dy);
    *ox = x0 + dx * d;
    *oy = y0 + dy * d;
    return 0;
}

int arParamObserv2Ideal(const double dist_factor[4], double ox, double oy, double *ix, double *iy)
{
    const double x0 = dist_factor[0], y0 = dist_factor[1];
    const double k = dist_factor[2] / 100000000.0, s = dist_factor[3];
    double px = ox - x0, py = oy - y0;
    const double q = std::sqrt(px * px + py * py);
    // The centre maps to itself, and the division by q below needs q above zero.
    if (q == 0.0) {
        *ix = x0;
        *iy = y0;
        return 0;
    }
    // Three Newton steps on r * (1 - k r^2) = q, as calibration files expect;
    // (px, py) keeps its direction and takes the length r.
    double r = q;
    for (int i = 0; i < 3; i++) {
        const double r2 = r * r, denom = 1.0 - 3.0 * k * r2;
        // The slope is zero where the distortion curve turns back; the search stops there with the
        // radius reached so far.
        if (denom == 0.0) break;
        r -= ((1.0 - k * r2) * r - q) / denom;
    }
    // Dividing by q and multiplying by r sets the length, and dividing by s undoes the scale. An
    // observed offset of 199.2 with factor 10 and scale 1 comes back as about 200.
    const double scale = r / (q * s);
    *ix = px * scale + x0;
    *iy = py * scale + y0;
    return 0;
}
