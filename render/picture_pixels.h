#pragma once
// Window pixels (GLUT's: origin at the top left) and the camera picture's
// pixels (as the source made them, before a vertical flip) through the
// scene's viewport, for pointing at what the picture shows.

// False outside the scene's viewport (u and v are still the pixel beyond
// the picture's edge), or before the camera size is known.
bool windowToPicture(int x, int y, double *u, double *v);
void pictureToWindow(double u, double v, float *x, float *y);
