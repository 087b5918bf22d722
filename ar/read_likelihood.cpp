#include "ar/read_likelihood.h"

#include <algorithm>
#include <cmath>

// The bands follow how a square is read: below 14 px a letter's strokes are
// a pixel or less, to 20 px they blur together under a lens, to 32 px they are
// a few pixels wide, to 56 px the pixels are compared and above that the cells.
const double AR_READ_BAND_FROM[AR_READ_BANDS] = {0.0, 14.0, 20.0, 32.0, 56.0};

namespace {

// The highest ratio of any template comparison on held-out marker-free
// squares, per band: a rate of 1e-4 per square compared, where no band held
// 10^4 squares. From `ar-identify 50 --sets 8 --first-set 301 --calibrate
// 0.0001`, with and without --area, the higher of the two (2027-01-05):
//   0-14 px 6402 / 6193 squares, 147.1 / 101.5; 14-20 px 3652 / 3608, 100.5 /
//   90.4; 20-32 px 4382 / 4373, 92.6 / 94.6; 32-56 px 2111 / 2105, 111.0 /
//   112.1; >= 56 px 106 / 108, 81.3 / 81.1.
// Seeds 301..308 are used by no measurement of the acceptance.
const double LIKELIHOOD_MIN[AR_READ_BANDS] = {147.1, 100.5, 94.6, 112.1, 81.3};

}  // namespace

double arReadLikelihood(double best, double alternative, int samples)
{
    if (samples <= AR_READ_FITTED) return 0.0;
    // A perfect fit would leave no residual: the noise floor keeps it finite.
    const double left = std::max(1e-6, 1.0 - best * best);
    const double other = std::max(0.0, alternative);
    return 0.5 * (samples - AR_READ_FITTED) * std::log(std::max(left, 1.0 - other * other) / left);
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
