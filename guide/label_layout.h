#pragma once
// Labels placed clear of each other beside the points they name, inside a
// frame (the video), so that none hides another or leaves the picture; the
// caller draws a leader line from each point to its label when they are
// apart. Pixels, y up; no GL.

struct LabelBox {
    float anchorX, anchorY;   // the point the label names
    float width, height;      // the label's size
    float x, y;               // out: the label's lower left corner
};

// Places labels fixed..count-1 in order, each at the first of a ring of
// places round its point (nearest first) that lies in the frame x0..x1,
// y0..y1 and clear of the labels before it (the first fixed ones stay where
// they are: a legend, say); where none is, the place that overlaps least. A
// label larger than the frame is kept at the frame's lower left.
void layOutLabels(LabelBox *labels, int count, int fixed, float x0, float y0, float x1, float y1);

// Whether two placed labels overlap (touching edges do not).
bool labelsOverlap(const LabelBox &a, const LabelBox &b);
