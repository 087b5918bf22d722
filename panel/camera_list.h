#pragma once
#include <string>

// The panel's "Camera" list and "Record video" button: the virtual camera and
// the V4L2 capture devices
// (video/camera_list.h); choosing one switches the video source at once, without
// a restart, and keeps the choice in the video configuration (the user's copy
// in the state folder when the one read cannot be written). With no device
// the list says so.

// Draws the list as a row of the panel column; true when a source was chosen
// (the switch runs after the frame, with the panel's callbacks).
bool drawCameraList();

// Panel callback: id -1 the virtual camera, else the device's index.
void onCameraChoice(int id);

// Panel callback of the "Record video" button below the list: starts
// recording what the camera sees (video/video_record.h) to
// opticora-DATE-TIME.mkv where the trainer writes its files, or stops it.
void onRecordVideo(int id);

// Writes the configuration text in place of the video configuration vconf:
// where it was found when that can be written (not the install's), else the
// state folder. The path written, or "" after printing why not.
std::string keepVideoConfiguration(const char *vconf, const std::string &text);
