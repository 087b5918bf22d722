#pragma once
// The panel's "Record video": where a recording goes, in which form, what it
// has written so far, and the disk it fills.
//   - A recording goes to the user's videos folder (XDG_VIDEOS_DIR of
//     ~/.config/user-dirs.dirs, else ~/Videos when it exists), else to the
//     state folder's recordings/, never into the working directory.
//   - Lossless (FFV1 in Matroska, about 9.5 MB a second at 640x480) by
//     default; "Motion-JPEG" (about a tenth of that) for long recordings.
//   - While it records, the video shows "● REC 01:23 · 120 MB · FILE"; once a
//     second the free space of its disk is read, and below 1 GB the recording
//     stops with a line saying so, before the disk is full.

#include <cstdint>
#include <string>

extern bool gRecordMotionJpeg;   // the panel's "Motion-JPEG" switch

// The folder a recording started now goes to (made when missing); "" when
// there is none to write.
std::string recordingFolder();

// Starts a recording of the camera's frames, or stops the one running.
void toggleRecording();

// Once a frame: the running recording's time, size and its disk's free space.
void watchRecording();

// "● REC 01:23 · 120 MB · opticora-20270104-235959.mkv", "" when not recording.
const char *recordingMarkText();

// Draws the mark at the top right of the scene area (the current ImGui frame).
void drawRecordingMark(float x, float y, float sceneWidth);

// Tests: free space below this many bytes stops a recording.
extern uint64_t gRecordingMinFreeBytes;
// Tests: the start values, nothing recording.
void resetRecording();
