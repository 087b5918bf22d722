#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The system's path literals are written Windows-style ("Data\\Mqo\\Laser.mqo",
// "G:\\HolographyData.ini"). Every file open maps them: backslashes become
// slashes; a "G:" drive prefix becomes the directory in OPTICORA_G_DRIVE, or
// "Data/" without it. Other names are used unchanged.

std::string mapPath(const char *path);

// The file a reader opens for a path. Absolute names, and names under
// OPTICORA_G_DRIVE, are the mapped name. Other names are looked up in order:
// beside the working directory (./Data, as always), in the user's state folder
// (files the trainer wrote there), in the install's data folder; a name found
// nowhere stays the mapped name, so messages name the usual place.
std::string findPath(const char *path);
// The places findPath tries, in its order: the mapped name first.
std::vector<std::string> searchPaths(const char *path);

// Where the trainer writes a file it names itself (Fringes.txt): the mapped
// name, unless that is relative and the working directory cannot be written;
// then the same name in the user's state folder, its folders made.
std::string writablePath(const char *path);

// Where a data file the trainer changes for the user (a setting, the camera
// choice) is written: where findPath finds it, unless that is the install's
// or cannot be written; then the same name in the user's state folder, its
// folders made, so that findPath finds the copy from then on. "" without a
// state folder.
std::string keptDataPath(const char *path);

// <prefix>/share/opticora beside the running program's <prefix>/bin, or ""
// when there is none (a build tree; but see allowSourceTreeData).
std::string installDataDir();
// $XDG_STATE_HOME/opticora, else ~/.local/state/opticora ("" without a home).
std::string userStateDir();
// A program run from the build tree, where there is no install, reads the
// data of the source tree it was built from, whatever the working directory
// (for the classroom's page; the trainer keeps ./Data, which its tests
// replace file by file).
void allowSourceTreeData();
// Tests: the install's data folder ("" for none); resetInstallDataDir finds
// the default again.
void setInstallDataDir(const std::string &dir);
void resetInstallDataDir();

// fopen: for reading, of findPath, and only of a regular file (a FIFO or a
// device gives null, errno EINVAL, as a missing file does); else of the
// mapped path.
FILE *openFile(const char *path, const char *mode);

// The descriptor of an already mapped path opened for reading, with its
// status; -1 (errno EINVAL for a FIFO or a device) unless a regular file.
struct stat;
int openRegularFile(const char *mappedPath, struct stat *st);

// The whole of a regular file at an already mapped path; false (text left
// as it was) when it is missing, no regular file or cannot be read.
bool readWholeFile(const std::string &mappedPath, std::string &text);

// Replaces the file at an already mapped path by text through a temporary
// file beside it and a rename, so that a crash leaves the old file or the new
// one, never a part; a replaced file keeps its mode. False (the file as it
// was) when it cannot be written.
bool replaceWholeFile(const std::string &mappedPath, const std::string &text);

// Root of the source tree for tests and tools: OPTICORA_SOURCE_DIR, else ".".
std::string sourceDir();
