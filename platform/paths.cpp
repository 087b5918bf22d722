// Where the trainer's files are: the mapped paths, the data and state directories.
//
// [SECTION] Mapping a path
// [SECTION] Install and state directories
// [SECTION] Finding and writing files
// [SECTION] Whole and regular files - replaced whole, opened only when regular

#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

//-----------------------------------------------------------------------------
// [SECTION] Mapping a path
//-----------------------------------------------------------------------------

std::string mapPath(const char *path)
{
    // A null path is treated as an empty one. Without OPTICORA_G_DRIVE, "G:\\HolographyData.ini"
    // becomes "Data/HolographyData.ini".
    std::string mapped = path ? path : "";
    for (char &c : mapped)
        if (c == '\\')
            c = '/';
    if (mapped.size() >= 2 && (mapped[0] == 'G' || mapped[0] == 'g') && mapped[1] == ':') {
        std::string rest = mapped.substr(2);
        // Leading slashes are dropped because the root supplies the joining one: "G:\\A.ini" and
        // "G:A.ini" map to the same name.
        while (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        const char *drive = std::getenv("OPTICORA_G_DRIVE");
        std::string root = (drive && *drive) ? drive : "Data";
        if (root.back() != '/')
            root += '/';
        mapped = root + rest;
    }
    return mapped;
}

//-----------------------------------------------------------------------------
// [SECTION] Install and state directories
//-----------------------------------------------------------------------------

namespace {

// Function-local, so that readers running before main (the voice's start)
// see it made.
struct InstallDir {
    // Also true when the search found nothing, so an empty path is an answer too and is not looked
    // for again.
    bool known = false;
    std::string path;
    bool sourceTreeAllowed = false;   // allowSourceTreeData was called
};
InstallDir &installDir()
{
    static InstallDir dir;
    return dir;
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool underGDrive(const char *path)
{
    // Tests the path as asked, since the mapped name no longer shows its drive. An empty variable
    // counts as unset, as in mapPath, so such names are still searched for in the other folders.
    const char *drive = std::getenv("OPTICORA_G_DRIVE");
    return path && (path[0] == 'G' || path[0] == 'g') && path[1] == ':' && drive && *drive;
}

}  // namespace

std::string installDataDir()
{
    InstallDir &dir = installDir();
    if (!dir.known) {
        // Set before the search, so a failed one is remembered as "" until one of the setters or
        // the reset replaces the state.
        dir.known = true;
        char exe[PATH_MAX];
        // readlink writes no terminator; one byte is held back for the one added below.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = '\0';
            std::error_code ignored;
            const std::filesystem::path bin = std::filesystem::path(exe).parent_path();
            const std::filesystem::path data = bin.parent_path() / "share" / "opticora";
            // A program at /opt/x/bin/run gives /opt/x/share/opticora, but only when its folder is
            // really called bin and the data folder exists.
            if (bin.filename() == "bin" && std::filesystem::is_directory(data, ignored))
                dir.path = data.string();
            // The closing slash makes the prefix end at a folder name: with a build tree
            // /src/build, a program in /src/build2 does not match.
            const std::string tree = OPTICORA_BUILD_TREE "/";
            if (dir.path.empty() && dir.sourceTreeAllowed && std::string(exe).compare(0, tree.size(), tree) == 0 &&
                std::filesystem::is_directory(std::filesystem::path(OPTICORA_SOURCE_TREE) / "Data", ignored))
                dir.path = OPTICORA_SOURCE_TREE;
        }
    }
    return dir.path;
}

void setInstallDataDir(const std::string &dir)
{
    // Marked as known, so installDataDir returns dir as given, "" included, without searching.
    installDir() = {true, dir, false};
}

void allowSourceTreeData()
{
    // An answer found before the permission was given is dropped, so the next installDataDir call
    // searches again with it.
    installDir() = {};
    installDir().sourceTreeAllowed = true;
}

void resetInstallDataDir()
{
    installDir() = {};
}

std::string userStateDir()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is passed over for HOME, so the result never depends on the
    // working directory.
    if (state && state[0] == '/')
        return std::string(state) + "/opticora";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/opticora";
    return "";
}

//-----------------------------------------------------------------------------
// [SECTION] Finding and writing files
//-----------------------------------------------------------------------------

std::vector<std::string> searchPaths(const char *path)
{
    std::vector<std::string> places{mapPath(path)};
    const std::string mapped = places[0];
    if (mapped.empty() || mapped[0] == '/' || underGDrive(path))
        return places;
    // The state folder comes before the install's, so a copy the user changed hides the installed
    // original.
    for (const std::string &root : {userStateDir(), installDataDir()})
        if (!root.empty())
            places.push_back(root + "/" + mapped);
    return places;
}

std::string findPath(const char *path)
{
    const std::vector<std::string> places = searchPaths(path);
    for (const std::string &place : places)
        if (exists(place))
            return place;
    return places[0];
}

std::string writablePath(const char *path)
{
    const std::string mapped = mapPath(path);
    // The working directory itself is tested, not the file, which may not exist yet.
    if (mapped.empty() || mapped[0] == '/' || access(".", W_OK) == 0)
        return mapped;
    const std::string state = userStateDir();
    if (state.empty())
        return mapped;
    const std::string moved = state + "/" + mapped;
    // A failure to make the folders is not reported here; it shows when the caller opens the
    // returned name.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(moved).parent_path(), ignored);
    return moved;
}

std::string keptDataPath(const char *path)
{
    const std::string found = findPath(path);
    const std::string install = installDataDir();
    // The empty check is needed because every path begins with "", which would make each file
    // count as installed.
    const bool installed = !install.empty() && found.compare(0, install.size(), install) == 0;
    if (!installed && access(found.c_str(), W_OK) == 0)
        return found;
    const std::string state = userStateDir();
    if (state.empty())
        return "";
    const std::string kept = state + "/" + mapPath(path);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(kept).parent_path(), ignored);
    return kept;
}

//-----------------------------------------------------------------------------
// [SECTION] Whole and regular files
//-----------------------------------------------------------------------------

bool replaceWholeFile(const std::string &mappedPath, const std::string &text)
{
    // The mode for a new file. It is set with fchmod below, so the umask does not narrow it.
    mode_t mode = 0644;
    struct stat old;
    if (stat(mappedPath.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    // Kept in the same folder so that the rename stays within one file system, where it swaps the
    // names in one step.
    const std::string temp = mappedPath + ".tmp";
    // The name is predictable: never follow a link planted there.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The call stands before "&& ok" in these lines so that it runs even after an earlier failure;
    // the descriptor is thus closed on every path.
    ok = fchmod(fd, mode) == 0 && ok;
    // The bytes reach the disk before the rename; otherwise a crash could leave the new name on a
    // file whose content was not yet stored.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    // Here ok comes first: the old file is replaced only when every step before succeeded.
    ok = ok && std::rename(temp.c_str(), mappedPath.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

// Reading a FIFO or a device would block or never end: every reader takes
// only regular files. The open does not wait for a FIFO's writer.
int openRegularFile(const char *mappedPath, struct stat *st)
{
    const int fd = open(mappedPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The check is made on the open descriptor, so it holds for the very file that is read, even
    // if the name is given to another meanwhile.
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EINVAL;
        return -1;
    }
    // The flag was needed only for the open; callers get a descriptor with ordinary blocking
    // reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

static FILE *openRegularForReading(const std::string &path, const char *mode)
{
    struct stat st;
    const int fd = openRegularFile(path.c_str(), &st);
    if (fd < 0)
        return nullptr;
    FILE *fp = fdopen(fd, mode);
    // A failed fdopen does not take over the descriptor, so it is closed here; on success fclose
    // closes both.
    if (!fp)
        close(fd);
    return fp;
}

FILE *openFile(const char *path, const char *mode)
{
    // "r" and "rb" search all the places. "r+" may write, so like "w" and "a" it opens only the
    // mapped name.
    const bool readOnly = mode && mode[0] == 'r' && !std::strchr(mode, '+');
    return readOnly ? openRegularForReading(findPath(path), mode) : std::fopen(mapPath(path).c_str(), mode);
}

std::string sourceDir()
{
    const char *dir = std::getenv("OPTICORA_SOURCE_DIR");
    return (dir && *dir) ? dir : ".";
}

bool readWholeFile(const std::string &mappedPath, std::string &text)
{
    struct stat st;
    const int fd = openRegularFile(mappedPath.c_str(), &st);
    if (fd < 0)
        return false;
    // Collected apart from text, so that a read failing halfway leaves the caller's string
    // untouched.
    std::string all;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, static_cast<size_t>(n));
    close(fd);
    // The loop ends with 0 at the end of the file and with -1 on an error.
    if (n < 0)
        return false;
    text.swap(all);
    return true;
}
