#pragma once
// The traced beams drawn over the video as translucent light, in the laser
// marker's frame (the caller has loaded its pose). Every piece is lifted 60 mm
// above the table, the height of the laser's output. Each call gathers its
// pieces into vertex arrays and draws them in a few calls, unlit and blended,
// and leaves lighting on and blending off.

// Beam b of beamPaths: a thin parallel segment as a line, a wide or spreading
// one as fading cone slices, a piece meeting or leaving a mirror as a cone cut
// along the mirror. Drawing stops at the first object, plate or power meter
// that a cone reaches.
void drawBeam(int b);

// A straight line p1-p2 of the beam width in pixels, in the laser colour with
// this alpha.
void drawBeamLine(const double p1[3], const double p2[3], double width, double alpha);

// A stack of (length truncated) - 1 one-millimetre slices from p along the
// direction angle theta (degrees), starting at radius r0 and growing by
// tan(asin(na)) per slice while fading from alpha by 0.015 a slice down to
// 0.3, then 0.26. Slices of an even fade or a steady alpha are drawn as one
// frustum that looks the same. Returns the end radius.
double drawBeamCone(double alpha, double r0, double length, double na, const double p[3],
                    double theta);

// A cone of the given length from p along theta, radius r0 growing by spread
// per mm, alpha 0.4. A non-zero startCut shears its near face, a non-zero
// endCut its far face, by sin(2 * angle) * |cutDepth| across the beam.
void drawMirrorCone(double r0, double spread, double length, double cutDepth, double startCut,
                    double endCut, const double p[3], double theta);

// One truncated-cone surface around the y axis in the current colour:
// radius farRadius at y = length, nearRadius at y = 0.
void drawConeSlice(double farRadius, double nearRadius, double length);
