#pragma once
// The reference bench over the live video (key g, the panel's "Show the
// reference bench"): each missing or misplaced component of the layout
// section as a translucent copy of its model at its laid-out place, a line
// from where its marker lies to where it belongs, and a label with the
// error; a component in place is ringed instead (solid, with the word OK).

// In the laser marker's frame (the caller has loaded its pose), lighting
// on: the ghosts of gFrameGhosts. Leaves lighting on and blending off.
void drawReferenceGhosts();

// Over the scene, in window pixels: the line that asks for the laser
// marker while the hint is on and it is out of view, a note when the layout
// file has no section for the method, and the stray-beam warnings while the
// laser is on. Leaves
// both matrices as it found them.
void drawGuideCaptions();
