#pragma once
// A second square test for regions the toolkit's test refuses. Blur rounds a
// small square's corners and cuts its acute ones (an oblique view), and the
// toolkit's greedy splitting then finds five or six corners where there are
// four. Here the four corners are the contour points enclosing the largest
// quadrilateral, and the region is a square when every contour point lies
// within the toolkit's own distance (squared, area / 75, of the area the
// contour encloses) of its side of that quadrilateral: a rounded or cut
// corner stays inside it, a fifth corner does not.

// Same contract as arGetSquareCorners (ar/square.h), except that the contour
// may be turned to start at a corner: xs, ys of count points (closing point
// included) are rotated in place and closed again. 1 for a square, else 0.
int arGetRoundedSquareCorners(int *xs, int *ys, int count, int area, int corner[5]);
