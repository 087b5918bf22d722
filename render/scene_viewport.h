#pragma once
// The scene's viewport at the camera image's aspect. The video, the camera
// projection and every overlay are drawn into it, so the picture is never
// stretched and the overlays stay on the markers; what it leaves of the area
// (letterbox bands) is cleared to black each frame.

struct SceneViewport {
    int x, y, width, height;   // GL window coordinates, origin at the lower left
};

// The largest rectangle of cameraWidth:cameraHeight centred in the area; the
// whole area when the camera size is unknown (0).
SceneViewport fitSceneViewport(int areaWidth, int areaHeight, int cameraWidth, int cameraHeight);

// Viewport of the current window for the area at its lower left corner
// (the window minus the docked panel), fitted to gCameraParam's image.
void setSceneViewport(int areaWidth, int areaHeight);

// The viewport the last setSceneViewport chose.
SceneViewport currentSceneViewport();

// Clears the bands between the last area and its viewport to black.
void clearSceneBands();
