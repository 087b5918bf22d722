#pragma once
// One square found by arDetectMarker. Coordinates are pixels of the frame;
// vertex and line are in ideal (undistorted) coordinates, pos is observed.

// A frame's bytes (BGR, 3 bytes a pixel, top row first).
typedef unsigned char ARUint8;

#define AR_PATT_NUM_MAX 50
#define AR_SQUARE_MAX 30
#define AR_AREA_MAX 100000
#define AR_AREA_MIN 70

struct ARMarkerInfo {
    int area;             // pixel count of the dark region
    int id;               // pattern slot, or -1 when no pattern matched (cf < 0.5)
    int dir;              // 0..3: which vertex is the pattern's top-left, see below
                          // (-1 when no pattern scored above 0)
    double cf;            // similarity of the best pattern, 0..1 (-1: a uniform square)
    double pos[2];        // centroid of the region (observed coordinates)
    double line[4][3];    // edge i: a*x + b*y + c = 0, (a, b) a unit normal into the square
    double vertex[4][2];  // clockwise on screen; top-left is vertex[(4 - dir) % 4]
};
