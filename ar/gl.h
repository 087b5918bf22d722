#pragma once
// The GL side of the marker toolkit: the video frame as the window's
// background, and the camera's projection and a marker's pose as OpenGL
// matrices (column-major, m[row + 4 * column]).

#include "ar/marker_info.h"
#include "ar/param.h"

#include <GL/gl.h>

// arglDrawModeSet: glDrawPixels (no distortion compensation), or a texture of
// the frame's size (a power-of-two one before OpenGL 2.0; with distortion
// compensation it is drawn on a 20 x 20 grid moved to the ideal positions, so
// the picture lines up with models drawn through arglCameraFrustumRH).
#define AR_DRAW_BY_GL_DRAW_PIXELS 0
#define AR_DRAW_BY_TEXTURE_MAPPING 1
// arglTexmapModeSet: upload every row, or only rows 0, 2, 4, ... stretched over
// the full height (half the upload for slow drivers).
#define AR_DRAW_TEXTURE_FULL_IMAGE 0
#define AR_DRAW_TEXTURE_HALF_IMAGE 1

// Drawing settings and GL objects of one GL context.
typedef struct ARGL_CONTEXT_SETTINGS *ARGL_CONTEXT_SETTINGS_REF;

// Settings for the current context: texture mapping, full image, distortion
// compensation on. GL objects are made on the first draw. Frames are BGR (the
// only pixel format of ar/), so this fails only without memory (null).
ARGL_CONTEXT_SETTINGS_REF arglSetupForCurrentContext();
// Deletes the texture and display list and frees the settings; null is ignored.
// Run it with that context current.
void arglCleanup(ARGL_CONTEXT_SETTINGS_REF contextSettings);

// Draws a frame of cparam's size filling the viewport at zoom 1. While arDebug
// is on it draws arImage instead (nothing while that is null; half size in
// half processing mode). A null image draws nothing. Keeps the caller's
// matrices, texture environment, lighting and depth test.
// The frame is converted and uploaded on each call.
void arglDispImage(ARUint8 *image, const ARParam *cparam, double zoom, ARGL_CONTEXT_SETTINGS_REF contextSettings);
// The same for a frame of a numbered stream (video/video.h's arVideoFrameSerial):
// in texture mode a frame is uploaded once, and a call with the serial and
// picture of the last upload draws the texture as it is (a redraw costs no
// conversion). serial < 0 uploads on every call, as arglDispImage.
void arglDispImageFrame(ARUint8 *image, long serial, const ARParam *cparam, double zoom,
                        ARGL_CONTEXT_SETTINGS_REF contextSettings);

// Projection of cparam's camera for OpenGL, right-handed (camera looking down -z),
// between the near and far planes (mm): image row 0 at the top, pixel 0 and
// pixel size-1 on the viewport's edges.
void arglCameraFrustumRH(const ARParam *cparam, double focalmin, double focalmax, GLdouble m_projection[16]);
// Model-view of a camera-from-marker pose: rows 1 and 2 negated (y down, z
// forward -> y up, z backward); the translation times scale unless scale is 0.
void arglCameraViewRH(const double para[3][4], GLdouble m_modelview[16], double scale);

// Ignored for a null context or another value; Get gives -1 for a null context.
void arglDrawModeSet(ARGL_CONTEXT_SETTINGS_REF contextSettings, int mode);
int arglDrawModeGet(ARGL_CONTEXT_SETTINGS_REF contextSettings);
void arglTexmapModeSet(ARGL_CONTEXT_SETTINGS_REF contextSettings, int mode);
int arglTexmapModeGet(ARGL_CONTEXT_SETTINGS_REF contextSettings);
// Distortion compensation of texture mode, 1 on (default) or 0 off.
void arglDistortionCompensationSet(ARGL_CONTEXT_SETTINGS_REF contextSettings, int enable);
int arglDistortionCompensationGet(ARGL_CONTEXT_SETTINGS_REF contextSettings);
