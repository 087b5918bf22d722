#pragma once
// The 25 printed marker designs and the pattern files made from them.
//
// A marker is a black square; its border is 25 % of the side on each side and
// the interior is a 4 x 4 grid of black or white cells. Interior cell (r, c)
// (row 0 at the top of the upright marker) covers cells 4r..4r+3 x 4c..4c+3 of
// the 16 x 16 pattern grid, so orientation 0 of a pattern file is exactly the
// printed interior: ink cells hold DESIGN_INK, paper cells DESIGN_PAPER, in all
// three planes. Every black cell touches the border through black cells, so a
// marker is one dark region and its ink never forms squares of its own.

#include <string>

#include "ar/pattern.h"
#include "markers/marker_table.h"

#define DESIGN_GRID 4     // cells a side inside the black border
#define DESIGN_INK 20     // pattern-file grey of an ink cell
#define DESIGN_PAPER 235  // pattern-file grey of a paper cell

// 1 when interior cell (row, col) of marker's upright design is black.
int designCell(int marker, int row, int col);

// The pattern file text of a marker: 4 orientations (each the previous turned
// 90 degrees counter-clockwise) x B, G, R x 16 rows of 16 values "%4d",
// a blank line after each orientation (12484 bytes).
std::string designPatternText(int marker);

// Largest cosine similarity of the mean-removed patterns (as the detector
// compares them): between two different markers over all four turns, and of
// any marker with its own three other turns. pair, if given, receives the two
// markers of the first figure.
double designCrossSimilarity(int pair[2]);
double designSelfSimilarity(int *marker);
