#pragma once
// The drawing of one frame over the video: marker outlines, the components'
// models, the beams, the reconstructed image, the mascot view, the power
// text and the camera-lost caption, ending with the buffer swap. Drawing only reads the core's state
// (it writes masterFringes' reproduction angle, which the exposure reads).

// The whole drawing of a frame, with the projection the display step set.
// Leaves lighting and the depth test disabled.
void drawScene();

// Drawn over the finished scene, just before the swap (the window's own
// texts and dialogs); null draws nothing.
extern void (*gDrawOverScene)();

// The camera's projection (near 0.1 mm, far 10000 mm, from gCameraParam) into
// GL_PROJECTION; leaves GL_MODELVIEW selected.
void loadCameraProjection();

// Camera projection (near 0.1 mm, far 10000 mm) from gCameraParam, identity
// model-view, the two lights in camera coordinates, a cleared depth buffer
// with the depth test (GL_LEQUAL) and lighting on.
void setupCameraAndLights();

// Every placed component of the element table in the laser marker's frame;
// the laser itself 40 mm behind its marker.
void drawBench();
