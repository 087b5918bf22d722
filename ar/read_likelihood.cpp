#include "ar/read_likelihood.h"

#include <algorithm>
#include <cmath>

// The bands follow how a square is read: below 14 px a letter's strokes are
// a pixel or less, to 20 px they blur together under a lens, to 32 px they are
// a few pixels wide, to 56 px the pixels are compared and above that the cells.
const double AR_READ_BAND_FROM[AR_READ_BANDS] = {0.0, 14.0, 20.0, 32.0, 56.0};

namespace {

// "No marker" as an alternative: a square that is no design is taken to leave
// this share of its variance unexplained by whatever design it is compared
// with. Marker-free squares on the bench fit their best letter design at 0.6
// to 0.75 (0.64 to 0.44 left) with many pixels; a marker leaves 0.2 at most.
const double NO_DESIGN_LEFT = 0.5;

// The highest ratio of any template read of a letter design on held-out
// marker-free squares, per band: a rate of 1e-4 per square with evidence (no
// band held 10^4 of them). From `ar-identify 50 --sets 8 --first-set 301
// --calibrate 0.0001`, with and without --area, the higher of the two
// (2027-01-05; squares, highest without / with --area):
//   0-14 px 854 / 760, 32.4 / 22.8; 14-20 px 400 / 382, 41.4 / 39.9;
//   20-32 px 207 / 186, 47.9 / 47.9; 32-56 px 29 / 29, 41.8 / 44.6;
//   >= 56 px none: the highest of the others.
// Seeds 301..308 are used by no measurement of the acceptance.
const double LIKELIHOOD_MIN[AR_READ_BANDS] = {32.4, 41.4, 47.9, 44.6, 47.9};

}  // namespace

double arReadLikelihood(double best, double alternative, int samples)
{
    if (samples <= AR_READ_FITTED) return 0.0;
    // A perfect fit would leave no residual: the noise floor keeps it finite.
    const double left = std::max(1e-6, 1.0 - best * best);
    const double other = std::max(0.0, alternative);
    const double otherLeft = std::min(1.0 - other * other, NO_DESIGN_LEFT);
    return 0.5 * (samples - AR_READ_FITTED) * std::log(std::max(left, otherLeft) / left);
}

int arReadBand(double shortestSide)
{
    int b = 0;
    while (b + 1 < AR_READ_BANDS && shortestSide >= AR_READ_BAND_FROM[b + 1]) b++;
    return b;
}

double arReadLikelihoodMin(double shortestSide)
{
    return LIKELIHOOD_MIN[arReadBand(shortestSide)];
}
