#pragma once
// The replayed hologram as a picture: the mascot as plate 1 sees it, its
// brightness set by the efficiency (against the best the hologram type
// gives, on the eye's lightness scale), its contrast by the fringe
// visibility, haze and grain by the fog of an over-exposure, in the laser's
// colour; black when no fringes were recorded. No GL: the picture a window,
// the report and the live view show is made here from a grey view.

#include <vector>

#include "evaluation/outcome.h"

struct ReplayPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;   // width x height x 3, top row first
    double meanBrightness = 0;        // 0..1 over the picture
};

// grey: width x height luminances 0..255 of the mascot view, mask: 1 where
// the mascot is (0 background). laserColour 0 red, 1 green, 2 blue.
void shadeReplayPicture(const ExposureOutcome &outcome, int laserColour, const std::vector<unsigned char> &grey,
                        const std::vector<unsigned char> &mask, int width, int height, ReplayPicture &picture);

// The shown brightness 0..1 of an efficiency against the best: CIE
// lightness L* / 100 of their ratio.
double replayBrightness(double efficiency, double bestEfficiency);
