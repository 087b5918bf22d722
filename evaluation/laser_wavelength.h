#pragma once
// Wavelength of the chosen laser colour for the diffraction formulas of the
// evaluation: 630 nm red, 540 nm green, 460 nm blue, 0 for any other colour
// (unlike the tracer, which falls back to red).

int laserWavelength();
