#pragma once
// The flat pictures over each frame: a green outline on every recognised
// marker, the power-meter reading in a text box at the upper left, and the
// mascot view (the object's model seen from hologram plate 1).

// Outline of the square marker of side w (mm) at pose, in colour (r, g, b)
// with the line width in pixels, under the projection already set.
void drawMarkerFrame(const double pose[3][4], double w, double r, double g, double b,
                     double lineWidth);

// drawMarkerFrame for every visible marker: green, 4 pixels wide. Drawn
// whether or not scene drawing is on, models or no models.
void drawMarkerOutlines();

// A fixed white box at the upper left (normalised x -1.0 to -0.46, y 0.91 to
// 0.99) with text in black Times Roman 24 (a scene text, render/scene_text.h);
// a line feed starts a new line below, even outside the box. Leaves identity
// projection and model-view matrices and the depth test enabled.
void drawTextBox(const char *text);

// "opticalPower:%.2f[uW/cm2]" in the text box, in the window's language,
// only for a non-zero reading.
void drawPowerText();

// Clears the scene's viewport (colour and depth) to dark grey and draws the
// mascot as hologram plate 1 sees it, from the last known poses of markers 7
// and 8: looking level from the plate towards the mascot's centre, stepped
// back as far as the whole mascot needs to fit the picture. Uses the
// projection and lights of the scene; nothing but grey without the mascot's
// model or a plate pose.
void drawMascotView();
