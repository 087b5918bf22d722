#pragma once
// A file read once and kept, read again only when it may have changed: the
// place it is found at (the places an open searches, in order) differs, or its
// identity (device, inode), size, modification or status-change time differ,
// or it was last changed so shortly before the last read that another edit
// could have kept all of these (timestamps come from a coarse clock); then its
// bytes are read and compared. Once the file has settled, checking it costs one
// stat and allocates nothing.
#include <string>
#include <vector>
#include <sys/types.h>
#include <time.h>

struct KeptFile {
    bool checked = false;   // refreshKeptFile has run
    bool exists = false;    // a regular file was there at the last check
    std::string content;    // its bytes then, empty when it was missing
    // Kept to check without allocating: the path as asked, the G: directory
    // it was mapped with, the places searched for it and the one it was at.
    std::string askedPath, driveSetting;
    std::vector<std::string> places;
    size_t place = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {0, 0}, changed = {0, 0};
    timespec readAt = {0, 0};   // wall time just before the content was last read
    std::string scratch;        // the bytes of a comparing read
};

// Brings kept up to date with the file at path (a path literal, found as
// every open finds it). True when the file's content or existence differs from
// what kept held, also on the first call and when path names another file.
bool refreshKeptFile(KeptFile &kept, const char *path);
