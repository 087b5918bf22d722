#pragma once
// The object's image that a recorded hologram plate reconstructs when a beam
// lights it: drawn with the object's model at the point where the rays
// diffracted at the plate's edges cross, in the laser marker's frame.

// For beam 0, then beam 1: at the first vertex on a recorded plate
// (plate 1 with masterFringes, plate 2 with transferFringes), the image when
// the beam there is wider than 5 mm.
void drawReconstructedImages();

// The image of model for the plate at platePosition facing plateAngle
// (degrees), lit along direction; only when the light comes from behind the
// plate's facing. Sets masterFringes' reproduction angle to 142.
void drawReconstructedImage(const struct MqoModel *model, const double platePosition[3],
                            double plateAngle, const double direction[3]);
