#pragma once
// State shared by the virtual camera's geometry (virtual_camera.cpp) and its
// picture making (vcam_render.cpp). Not for use outside those two files.

#include "ar/param.h"
#include "vcam/scene.h"

#include <cstdint>
#include <vector>

// One printed marker as a texture: premultiplied B, G, R, alpha per texel, a
// pyramid of box-filtered levels (level k has texels 2^k times larger).
struct VcamTexture {
    int levelNum;
    int size[8];                               // texels per side of each level
    std::vector<unsigned char> level[8];       // size*size*4 bytes
    double texel0;                             // mm per texel at level 0
    double halfExtent;                         // mm from the centre to the texture's edge
};

struct VcamPlacement {
    int overridden;       // 1: vcamPlaceMarker fixed it, the timeline no longer applies
    int onTable;
    double x, y, angle;
};

struct VcamState {
    int open;
    Scene scene;
    ARParam param;
    double camFromTable[3][4];
    double tableToIdeal[3][3];      // homography of the table plane z = 0
    // per pixel: the table point seen (NaN above the horizon) and the light's gain
    std::vector<float> mapX, mapY, gain;
    std::vector<unsigned char> background;   // lit table, BGR
    std::vector<unsigned char> compose;      // frame being made, BGR
    std::vector<unsigned char> blurRows;     // after the horizontal blur pass
    // per band of rows (VCAM_BANDS of them, made side by side):
    std::vector<unsigned char> blurPad;      // one row with its edges repeated
    std::vector<uint16_t> blurSum;           // sums of one row of either pass
    int blurRadius;
    uint16_t blurWeight[16];                 // sums to 256 over -radius..radius
    std::vector<int8_t> noiseTable;          // N(0, noise) in grey levels
    int samples;                             // per pixel side over the print (vcamSetSampling)
    VcamTexture texture[SCENE_MARKER_MAX];
    VcamPlacement placement[SCENE_MARKER_MAX];
};

extern VcamState gVcam;

// Bands of rows the blur and noise passes split the frame into.
const int VCAM_BANDS = 8;

// vcam_render.cpp
int vcamBuildTexture(int marker);         // 0 / -1 after printing the problem
void vcamBuildBackground();               // from the maps and the scene's table and light
void vcamBuildImaging();                  // blur weights and noise table from the scene
void vcamDrawFrame(long frame, unsigned char *image);

// virtual_camera.cpp
// Place of marker at frame (override or timeline): 1 on table, 0 off.
int vcamPlaceAt(int marker, long frame, double *x, double *y, double *angle);
// Table point -> observed pixel; false when behind the camera.
bool vcamTableToObserved(double X, double Y, double *u, double *v);
