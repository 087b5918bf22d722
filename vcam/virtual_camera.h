#pragma once
// The virtual camera: renders frames of a Scene (vcam/scene.h) as the calibrated
// camera would see them, lens distortion included, so the trainer runs, is
// tested and is benchmarked without a webcam.
//
// Frames are BGR, 3 bytes per pixel, tightly packed, top row first: the pixel
// format of every frame in ar/. Frame i shows the timeline at i / rate seconds
// and is the same bytes for the same scene and seed on every run. Rendering is
// unpaced (as fast as asked); the video layer paces it for the trainer.
//
// One virtual camera exists per process; vcamOpen replaces what was open.
// Everything slow (pixel-to-table map, background, marker textures) is done by
// vcamOpen / vcamSetCamera; a frame costs a copy, the marker squares, the blur
// and the noise, and allocates nothing.

#include "ar/param.h"
#include "vcam/scene.h"

// Copies the scene, loads its camera parameters (resized to the frame size) and
// marker designs, precomputes. 0, or -1 after printing the problem (unreadable
// camera or pattern file, camera looking away from the table).
int vcamOpen(const Scene *scene);
void vcamClose();
// Close and every global back to its start value (tests).
void vcamReset();

// 1 while a scene is open.
int vcamIsOpen();
int vcamInqSize(int *xsize, int *ysize);
// The camera parameters the frames are rendered through (already resized), so
// detection and pose use the same lens. Null when not open.
const ARParam *vcamParam();
double vcamRate();

// Renders frame (>= 0) into image (xsize * ysize * 3 bytes). 0, -1 when not open.
int vcamRender(long frame, unsigned char *image);

// Moves the camera (table frame, mm; roll in degrees) and recomputes the maps. 0 / -1.
int vcamSetCamera(const double eye[3], const double target[3], double roll);
// Sensor noise (grey levels) and blur (pixels) of later frames. 0 / -1.
int vcamSetImaging(double noise, double blur);
// Samples per pixel side over the printed markers of later frames: 1 (the
// default of every scene opened) one lookup at the pixel's centre in the texture
// level just finer than its footprint; 2, 4 or 8: as many lookups spread over
// the footprint in a level that much finer, as a sensor integrates its
// pixel's area (slower). 0 / -1.
int vcamSetSampling(int perSide);
// Puts marker at (x, y, angle) for every frame, or off the table (onTable 0);
// its timeline keys no longer apply. 0 / -1.
int vcamPlaceMarker(int marker, int onTable, double x, double y, double angle);
// The marker follows its timeline keys again (undoes vcamPlaceMarker). 0 / -1.
int vcamFollowTimeline(int marker);
// 1 when vcamPlaceMarker fixed the marker's place, 0 when its timeline
// applies, -1 for a bad index or nothing open.
int vcamMarkerIsPlaced(int marker);
// Where marker lies in frame (its placement, else its timeline): 1 on the
// table with the place, 0 off it, -1 for a bad index or nothing open.
int vcamMarkerPlace(int marker, long frame, double *x, double *y, double *angle);
// The scene open now (placements not applied), or null.
const Scene *vcamScene();

// The table point (z = 0) seen at an observed pixel (distortion undone), in
// the table frame. 1, 0 when the pixel sees no table (above the horizon), -1
// when nothing is open.
int vcamObservedToTable(double u, double v, double *X, double *Y);
// The observed pixel of a table-frame point (mm, z up). 1, 0 when it lies
// behind the camera, -1 when nothing is open.
int vcamTableToImage(const double point[3], double *u, double *v);

// Ground truth of the scene's marker (index in Scene::marker) in frame:
// camera-from-marker [R|t] in mm, the frame ARToolKit's pose uses (marker x to
// the right of the upright pattern, y towards its top, z out of the print;
// origin at the square's centre; camera x right, y down, z forward; projection
// = the camera parameters' mat). 1 when the marker is on the table in front of
// the camera, 0 when not, -1 for a bad index or nothing open.
int vcamMarkerPose(int marker, long frame, double trans[3][4]);
// Observed image positions (distortion applied) of the black square's corners:
// top-left, top-right, bottom-right, bottom-left of the upright pattern. Same results.
int vcamMarkerVertex(int marker, long frame, double vertex[4][2]);
