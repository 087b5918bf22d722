#pragma once
// A flat drawing over the scene: both matrices pushed and set to a 2-D
// frame of the given extent (left, right, bottom, top), lighting, depth test
// and texturing off, blending (source alpha) on. endFlatOverlay pops the
// matrices and turns blending off.

void beginFlatOverlay(double left, double right, double bottom, double top);
void endFlatOverlay();
