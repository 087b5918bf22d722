#pragma once
// Detection stage 7, pattern half: sample the inside of a square and find the
// loaded pattern it resembles most.

#include "ar/pattern.h"

// Samples the central half (the area inside a 25 % border) of the square whose
// corners x[i], y[i] are given in contour order (observed pixels) into 16 x 16
// cells of B, G, R: a projective map sends the unit square's corners
// (0,0), (1,0), (1,1), (0,1) to corners 0..3, so columns run from corner 0 to 1
// and rows from 0 to 3. Each axis takes 16, 32 or 64 samples (about one per
// pixel); each sample is the pixel under it, points off the frame count as 0.
//
// toolkit 0: the corners are the fitted sub-pixel ones and a sample takes the
// pixel it falls in. toolkit 1: ARToolKit 2.x's sampler, for pattern files its
// pattern maker made: corners are the contour's whole pixels, positions are
// truncated (half a pixel up and left), and in half mode the resolution is
// halved and samples keep to even pixels. The two differ by about a pixel,
// which on a 20 px marker is a third of a cell, and a file made with one
// matches its own sampler's view best.
// 0, or -1 for a degenerate quadrilateral.
int arSamplePattern(const ARUint8 *image, const double x[4], const double y[4], int toolkit,
                    ARUint8 cells[AR_PATT_CELLS * 3]);

// Cosine similarity of the mean-removed, inverted sample with every active
// pattern in each of its four orientations (colour or BW by
// arTemplateMatchingMode). The strictly best score wins, ties keep the lower
// slot and orientation; with no positive score id = dir = -1, cf = 0; a uniform
// sample gives id 0, dir 0, cf -1.
void arMatchPattern(const ARUint8 cells[AR_PATT_CELLS * 3], int *id, int *dir, double *cf);

// The same for count samples at once (each template is read once for all).
void arMatchPatterns(const ARUint8 (*cells)[AR_PATT_CELLS * 3], int count, int *id, int *dir, double *cf);
