#pragma once
// The V4L2 video capture devices of the machine: /dev/video* answering as a
// capture device, with the name the driver gives and the pixel formats, frame
// sizes and rates it offers.

#include "video/camera_format.h"

#include <string>
#include <vector>

struct CameraDevice {
    std::string path;                // /dev/videoN
    int index = -1;                  // N, as the configuration's <device> takes it
    std::string name, driver;
    std::vector<std::string> sizes;  // "640x480", ... of every format, as the driver lists them
    std::vector<CameraFormat> formats;
    int currentWidth = 0, currentHeight = 0;  // the size it is set to now (0: not told)
};

// The capture devices in folder dir (the system's: "/dev"), by number.
std::vector<CameraDevice> arCameraList(const char *dir = "/dev");

// The device at path (a /dev/videoN or any other name of one) when it is a
// capture device; false otherwise.
bool arCameraProbe(const std::string &path, CameraDevice *camera);

// A device as --list-cameras shows it: a line with its path, number, name,
// driver and sizes, then a line per format with its sizes and their rates.
std::string arCameraDescribe(const CameraDevice &camera);

// Prints the list (or that there is no camera) to standard output. The
// number of cameras.
int arCameraListPrint(const char *dir = "/dev");

// A video configuration text filming camera index at width x height.
std::string arCameraConfig(int index, int width, int height);

// The configuration text with its source changed (the <source> element, and
// for a camera the <device>, set or added), every other line kept: a camera
// index >= 0, or the virtual camera for -1. "" when it holds no <video>.
std::string arConfigWithSource(const std::string &xml, int cameraIndex);
