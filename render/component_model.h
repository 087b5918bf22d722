#pragma once
// One component's model, drawn where the bench or a marker places it.

// Marker index's model at (x, y, z) mm in the current frame, turned by angle
// degrees counter-clockwise seen from above (the object stands 18 mm higher).
void drawComponentModel(int index, double x, double y, double z, double angle);
// Its placement alone, multiplied onto the current matrix.
void applyComponentModelTransform(int index, double x, double y, double z, double angle);
