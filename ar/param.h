#pragma once
// Camera parameters in the 136-byte big-endian record of ARToolKit 2.x files,
// so calibrations made for that toolkit load unchanged.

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

// Rescale to another image size (the x ratio is used for both axes). Returns 0,
// or -1 for a non-positive size (source or target).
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
