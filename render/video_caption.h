#pragma once
// The caption over the video while the camera is lost (video/video_watch.h): a
// dark band across the middle of the scene with one white line saying so.
// Nothing is drawn while frames come. Leaves the matrices as they were, the
// depth test enabled, lighting and texturing off.

// The caption's text at now (ms), "" while frames come.
const char *videoCaptionText(long now);

void drawVideoCaption();
