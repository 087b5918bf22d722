#pragma once
// The V4L2 video capture devices of the machine: /dev/video* answering as a
// capture device, with the name the driver gives and the frame sizes it offers.

#include <string>
#include <vector>

struct CameraDevice {
    std::string path;                // /dev/videoN
    int index = -1;                  // N, as the configuration's <device> takes it
    std::string name, driver;
    std::vector<std::string> sizes;  // "640x480", ... as the driver lists them (discrete sizes)
};

// The capture devices in folder dir (the system's: "/dev"), by number.
std::vector<CameraDevice> arCameraList(const char *dir = "/dev");

// Prints the list (or that there is no camera) to standard output. The
// number of cameras.
int arCameraListPrint(const char *dir = "/dev");

// A video configuration text filming camera index at width x height.
std::string arCameraConfig(int index, int width, int height);

// The configuration text with its source changed (the <source> element, and
// for a camera the <device>, set or added), every other line kept: a camera
// index >= 0, or the virtual camera for -1. "" when it holds no <video>.
std::string arConfigWithSource(const std::string &xml, int cameraIndex);
