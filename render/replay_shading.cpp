#include "render/replay_shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The replay's tint per laser colour: a hologram replays in the colour it
// was recorded in.
const double TINT[3][3] = {{1.0, 0.28, 0.22}, {0.35, 1.0, 0.4}, {0.35, 0.5, 1.0}};
const double FOG_GREY = 0.45;    // the milky level of a fogged emulsion
const double GRAIN = 0.5;        // grain amplitude, as a fraction of the fog level
// CIE L*: the cube root above (6/29)^3, linear below it.
const double LSTAR_KNEE = 0.008856;  // (6/29)^3

// Deterministic grain per pixel: the same outcome gives the same picture.
double grainAt(uint32_t i)
{
    i ^= i >> 16;
    i *= 0x7feb352dU;
    i ^= i >> 15;
    i *= 0x846ca68bU;
    i ^= i >> 16;
    return (i & 0xffff) / 65535.0 - 0.5;
}

}  // namespace

double replayBrightness(double efficiency, double best)
{
    if (!(efficiency > 0) || !(best > 0))
        return 0.0;
    const double y = std::min(1.0, efficiency / best);
    const double lightness = y > LSTAR_KNEE ? 116.0 * std::cbrt(y) - 16.0 : 903.3 * y;
    return lightness / 100.0;
}

void shadeReplayPicture(const ExposureOutcome &o, int laserColour, const std::vector<unsigned char> &grey,
                        const std::vector<unsigned char> &mask, int width, int height, ReplayPicture &picture)
{
    const size_t n = static_cast<size_t>(width) * height;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(n * 3, 0);
    picture.meanBrightness = 0;
    if (n == 0 || grey.size() < n || mask.size() < n)
        return;
    double objectMean = 0;
    size_t objectPixels = 0;
    for (size_t i = 0; i < n; i++)
        if (mask[i]) {
            objectMean += grey[i] / 255.0;
            objectPixels++;
        }
    objectMean = objectPixels ? objectMean / objectPixels : 0.0;
    const double brightness = replayBrightness(o.efficiency, o.bestEfficiency);
    const double v = std::min(1.0, std::max(0.0, o.visibility));
    const double fog = std::min(1.0, std::max(0.0, o.fog));
    const double *tint = TINT[laserColour >= 0 && laserColour <= 2 ? laserColour : 0];
    double sum = 0;
    for (size_t i = 0; i < n; i++) {
        const double object = mask[i] ? grey[i] / 255.0 : 0.0;
        // Poor visibility spreads the image's light into an even glow.
        double value = brightness * (v * object + (1.0 - v) * objectMean);
        value = (1.0 - fog) * value + fog * FOG_GREY * (1.0 + 2.0 * GRAIN * grainAt(static_cast<uint32_t>(i)));
        value = std::min(1.0, std::max(0.0, value));
        sum += value;
        for (int c = 0; c < 3; c++) {
            // The fog is the emulsion's own milk, not the laser's colour.
            const double tinted = value * ((1.0 - fog) * tint[c] + fog);
            picture.rgb[i * 3 + c] = static_cast<unsigned char>(std::lround(std::min(1.0, tinted) * 255.0));
        }
    }
    picture.meanBrightness = sum / n;
}
