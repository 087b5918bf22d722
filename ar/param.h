#pragma once
// Camera parameters in the 136-byte big-endian record of ARToolKit 2.x files,
// so calibrations made for that toolkit load unchanged.

#include <string>

struct ARParam {
    int xsize, ysize;        // image size in pixels
    double mat[3][4];        // projection K*[I|0]
    double dist_factor[4];   // x0, y0 (distortion centre), f (k * 1e8), s (scale)
};

// Reads n consecutive records (n >= 1). 0, or -1 when the file cannot be opened,
// a record is short, or a record holds impossible values (a size outside
// 1..16384, a non-finite number, a zero distortion scale). Prints nothing on
// standard output; the reason goes to the debugger output.
int arParamLoad(const char *filename, int n, ARParam *param, ...);
// Writes n records. 0 or -1.
int arParamSave(const char *filename, int n, const ARParam *param, ...);

// How a record made for one image size serves another: scaled alike on both
// axes until it covers the image, then cut to it about its centre, as a
// camera's other modes cut its sensor. Never stretched, so the lens model is
// only used inside the field it was calibrated on.
enum ARParamFitKind { AR_FIT_AS_IS, AR_FIT_SCALED, AR_FIT_CROPPED, AR_FIT_REFUSED };
struct ARParamFit {
    int kind;             // ARParamFitKind
    double scale;         // image pixels per pixel of the record
    double cropX, cropY;  // pixels of the scaled record cut off at each side: left and right, top and bottom
    double kept;          // the smaller kept share of the scaled record's width or height, 0..1
};
// Refused below this kept share: a phone held upright films its 16:9
// landscape field as 9:16, which keeps 0.32 of a 16:9 record's width (0.42
// of a 4:3 one's); under a quarter is a strip cut from a picture or a
// panorama, whose view the record does not describe.
#define AR_FIT_KEPT_MIN 0.25
// The fit of source to an image of xsize x ysize; refused too when a size is
// not positive.
ARParamFit arParamFit(const ARParam *source, int xsize, int ysize);
// One line naming both sizes: what the fit does, or why it is refused.
std::string arParamFitText(const ARParam *source, int xsize, int ysize);

// The record fitted to another image size (arParamFit). 0, or -1 when the fit
// is refused (newparam untouched).
int arParamChangeSize(const ARParam *source, int xsize, int ysize, ARParam *newparam);

// Make param the current parameters of detection, line fitting and pose; the
// detector then expects frames of param->xsize x param->ysize. 0, or -1 for a
// record with no size or a zero distortion scale.
int arInitCparam(const ARParam *param);
// The current parameters set by arInitCparam (all zero until then).
extern ARParam arParam;
// Back to all zero (tests).
void arParamReset();

// Prints the record to standard output. Returns 0.
int arParamDisp(const ARParam *param);

// Lens distortion of dist_factor: ideal (undistorted) <-> observed pixels.
int arParamIdeal2Observ(const double dist_factor[4], double ix, double iy, double *ox, double *oy);
int arParamObserv2Ideal(const double dist_factor[4], double ox, double oy, double *ix, double *iy);
