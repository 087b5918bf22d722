#include "platform/palette.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <cstring>
#include <strings.h>

bool gColourBlindSafe = false;

namespace {

const PaletteRgb USUAL[COLOUR_COUNT] = {
    {0.0f, 0.45f, 0.1f},     // OK: dark green text
    {0.75f, 0.05f, 0.05f},   // NG: red text
    {0.0f, 1.0f, 0.0f},      // outline: pure green
    {0.25f, 0.55f, 1.0f},    // ghost: blue
    {0.1f, 0.9f, 0.2f},      // in place: green
    {1.0f, 0.2f, 0.8f},      // held: magenta, apart from the green outlines and the blue ghosts
};

// Okabe-Ito: a dark blue OK against a much lighter orange NG; the outline
// yellow, far lighter than a red beam and than the table's greys (sky blue,
// as light as the filmed table, stood too close to it for a protanope); the
// ghost orange turning blue once in place.
const PaletteRgb SAFE[COLOUR_COUNT] = {
    {0.0f, 0.30f, 0.60f},      // OK: dark blue
    {0.90f, 0.55f, 0.0f},      // NG: orange
    {0.94f, 0.89f, 0.26f},     // outline: yellow
    {0.90f, 0.62f, 0.0f},      // ghost: orange
    {0.0f, 0.45f, 0.70f},      // in place: blue
    {0.80f, 0.47f, 0.65f},     // held: reddish purple, the palette's one beside yellow and orange
};

}  // namespace

PaletteRgb paletteColour(PaletteColour colour)
{
    if (colour < 0 || colour >= COLOUR_COUNT)
        return {1.0f, 1.0f, 1.0f};
    return gColourBlindSafe ? SAFE[colour] : USUAL[colour];
}

bool colourBlindSetting(const char *path)
{
    char value[16] = "";
    readProfileString("Window", "ColourBlindSafe", "", value, sizeof value, findPath(path).c_str());
    for (const char *yes : {"1", "yes", "on", "true"})
        if (strcasecmp(value, yes) == 0)
            return true;
    return false;
}
