#pragma once
// The video configuration handed to arVideoOpen: a small XML file (the
// trainer's is Data\_WDM_camera\WDM_camera_flipV_WebcamPro9000.xml) naming the
// source of frames and how they are delivered:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <video>
//     <source>synthetic</source>   synthetic | camera | file
//     <scene>Data\Scenes\denisyuk.scene</scene>   synthetic: the scene file
//     <device>0</device>           camera: V4L2 index or a /dev/video* path
//     <file>clip.avi</file>        file: a video, one still image, or an image
//                                  sequence such as frames\f_%04d.png
//     <width>640</width> <height>480</height>   frame size handed out; frames of
//                                  another size are scaled (the camera is asked
//                                  for this size first); absent: the source's own
//     <rate>30</rate>              frames per second (the camera is asked for it);
//                                  absent: the source's own (a camera's highest)
//     <format>MJPEG</format>       camera: the pixel format asked for, as
//                                  --list-cameras names it; absent: Motion-JPEG
//                                  above 640x480 where offered, else a raw one
//     <paced>1</paced>             1: file and synthetic frames follow the clock,
//                                  0: every arVideoGetImage gives the next frame
//     <flipV>0</flipV>             1: the picture is turned upside down
//   </video>
//
// Every element is optional and may appear once; comments are allowed. The
// environment variable OPTICORA_VIDEO replaces the source: "camera:DEVICE",
// "file:PATH", "synthetic" or "synthetic:SCENE".

#include <cstddef>

#define AR_VIDEO_PATH_MAX 256
#define AR_VIDEO_DEFAULT_SCENE "Data\\Scenes\\denisyuk.scene"

enum ARVideoSource { AR_VIDEO_SYNTHETIC = 0, AR_VIDEO_CAMERA = 1, AR_VIDEO_FILE = 2 };

struct ARVideoConfig {
    int source;                         // ARVideoSource
    char scene[AR_VIDEO_PATH_MAX];
    char device[AR_VIDEO_PATH_MAX];
    char file[AR_VIDEO_PATH_MAX];
    int width, height;                  // 0: the source's own
    double rate;                        // 0: the source's own
    int paced;
    int flipV;
    unsigned format;                    // a camera's V4L2 pixel format; 0: chosen on opening
};

// Defaults: synthetic source with the default scene, the source's size and
// rate, paced, not flipped.
void arVideoConfigInit(ARVideoConfig *config);

// Parses the XML text. 0, or -1 with "<sourceName>:<line>: <problem>" in error.
int arVideoConfigParse(const char *text, size_t length, const char *sourceName, ARVideoConfig *config, char *error,
                       int errorSize);

// Applies an OPTICORA_VIDEO value. 0, or -1 with the problem in error.
int arVideoConfigOverride(const char *value, ARVideoConfig *config, char *error, int errorSize);

// False when name holds a '%' other than one %d or %0Nd (N 1..9): an image
// sequence name becomes a format string inside the image reader and writer.
bool arVideoSequenceNameOk(const char *name);

// What arVideoOpen reads: config is a file name (mapped like every data path),
// the XML text itself when it starts with "<?xml", or empty for the defaults;
// then OPTICORA_VIDEO is applied. 0, or -1 after printing the problem.
int arVideoConfigRead(const char *config, ARVideoConfig *result);
