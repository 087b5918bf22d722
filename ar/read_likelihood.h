#pragma once
// The one score a template read (a design that is no grid, ar/acceptance.h)
// is decided by: the log-likelihood ratio of the square's pixels under the
// best pattern and turn against the best alternative (any other pattern or
// turn, the shapes that are no design, or no design at all), from the
// comparison's residuals taken as Gaussian noise of unknown level. The
// threshold it must reach is set per size band from marker-free squares
// (bench/ar ar-identify --calibrate prints the table; read_likelihood.cpp
// holds it with its run).

// Parameters the comparison fits before the residual is left: offset, two
// shading gradients, gain.
const int AR_READ_FITTED = 4;

// log p(pixels | best) - log p(pixels | alternative) for matches (cosines
// after the fit) best and alternative over samples values. The alternative
// "no marker" leaves a fixed share of the variance unexplained (so a loose fit
// of the best is no evidence), and an alternative below 0 counts as 0.
double arReadLikelihood(double best, double alternative, int samples);

// Size bands of the threshold, by the square's shortest side (px).
const int AR_READ_BANDS = 5;
extern const double AR_READ_BAND_FROM[AR_READ_BANDS];
int arReadBand(double shortestSide);

// The threshold of the band holding shortestSide.
double arReadLikelihoodMin(double shortestSide);
