// A file read once and kept, read again only when it may have changed.
//
// [SECTION] Stamps - when a file may have changed
// [SECTION] Reading and refreshing

#include "platform/kept_file.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

//-----------------------------------------------------------------------------
// [SECTION] Stamps
//-----------------------------------------------------------------------------

namespace {

// Seconds within which an edit may leave the timestamps as they were (FAT
// keeps two-second times; Linux's own tick is far finer).
const time_t STAMP_GRAIN = 2;

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameStamp(const KeptFile &kept, const struct stat &st)
{
    return kept.device == st.st_dev && kept.inode == st.st_ino && kept.size == st.st_size &&
           sameTime(kept.modified, st.st_mtim) && sameTime(kept.changed, st.st_ctim);
}

// Whether an edit after the last read could have kept the stamp.
bool racy(const KeptFile &kept)
{
    const timespec &last = kept.changed.tv_sec > kept.modified.tv_sec ? kept.changed : kept.modified;
    return last.tv_sec + STAMP_GRAIN >= kept.readAt.tv_sec;
}

//-----------------------------------------------------------------------------
// [SECTION] Reading and refreshing
//-----------------------------------------------------------------------------

// The whole regular file into bytes (its status in st); false when missing.
bool readRegular(const char *path, struct stat &st, std::string &bytes)
{
    const int fd = openRegularFile(path, &st);
    if (fd < 0)
        return false;
    size_t got = 0;
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() * 2);   // it grew since the stat
        const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    return true;
}

void findKeptPath(KeptFile &kept, const char *path)
{
    const char *drive = std::getenv("OPTICORA_G_DRIVE");
    if (!drive)
        drive = "";
    if (!kept.checked || kept.askedPath != path || kept.driveSetting != drive) {
        kept.askedPath = path;
        kept.driveSetting = drive;
        kept.places = searchPaths(path);
    }
    // The first place where something is, as an open would take it.
    struct stat st;
    size_t place = 0;
    while (place + 1 < kept.places.size() && stat(kept.places[place].c_str(), &st) != 0)
        place++;
    if (place != kept.place) {
        kept.place = place;
        kept.device = 0;   // another file: read it afresh
        kept.inode = 0;
    }
}

}  // namespace

bool refreshKeptFile(KeptFile &kept, const char *path)
{
    findKeptPath(kept, path ? path : "");
    const bool first = !kept.checked;
    kept.checked = true;
    const char *found = kept.places[kept.place].c_str();
    struct stat st;
    const bool exists = stat(found, &st) == 0 && S_ISREG(st.st_mode);
    if (!exists) {
        const bool changed = first || kept.exists;
        kept.exists = false;
        kept.content.clear();
        kept.device = 0;
        kept.inode = 0;
        return changed;
    }
    if (kept.exists && sameStamp(kept, st) && !racy(kept))
        return false;

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (!readRegular(found, st, kept.scratch)) {
        const bool changed = first || kept.exists;
        kept.exists = false;
        kept.content.clear();
        return changed;
    }
    // st is the status from before the read: a write during it shows next time.
    const bool changed = first || !kept.exists || kept.scratch != kept.content;
    if (changed) {
        kept.content.swap(kept.scratch);
        kept.scratch.reserve(kept.content.size() + 1);   // comparing reads need no allocation
    }
    kept.exists = true;
    kept.device = st.st_dev;
    kept.inode = st.st_ino;
    kept.size = st.st_size;
    kept.modified = st.st_mtim;
    kept.changed = st.st_ctim;
    kept.readAt = now;
    return changed;
}
