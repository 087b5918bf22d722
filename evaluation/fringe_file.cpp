// The master hologram's fringe file, written whole or not at all, read back with bounds.
//
// [SECTION] Writing - the text, through a temporary file
// [SECTION] Reading

#include "evaluation/fringe_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/encoding.h"
#include "platform/paths.h"

const char *const FRINGE_FILE = "Fringes.txt";  // in the working directory, where a later run reads the master back
const char *gFringeFileOut = FRINGE_FILE;

// The console lines of a file that would not open, as the trainer has always printed them.
static const char WRITE_ERROR[] = "エラー！出力ファイルをオープンできません\n";
static const char READ_ERROR[] = "エラー！入力ファイルをオープンできません\n";

// The console message, then below it the file and the system's cause.
static void fileFailed(const char *message, const std::string &file, int error)
{
    std::printf("%s", message);
    std::printf("%s: %s\n", file.c_str(), error == EINVAL ? "not a regular file" : std::strerror(error));
}

//-----------------------------------------------------------------------------
// [SECTION] Writing
//-----------------------------------------------------------------------------

std::string formatFringeFile(const FringeRecord &r)
{
    char text[160];
    std::snprintf(text, sizeof text, "leftDiffractionAngle\n%g\nrightDiffractionAngle\n%g\nimageAngle\n%g\n",
                  r.leftDiffractionAngle, r.rightDiffractionAngle, r.imageAngle);
    return text;
}

// Permissions a plain fopen would have given a new file.
static mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The one temporary name beside the target: the next write replaces what a
// crash left, so no debris piles up.
static std::string temporaryPath(const std::string &target)
{
    const size_t slash = target.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, base) + "." + target.substr(base) + ".tmp";
}

// The write itself; writeFringeFile adds the hook.
static bool writeThroughTemporary(const char *path)
{
    const std::string target = writablePath(path);
    mode_t mode = newFileMode();
    struct stat old;
    if (stat(target.c_str(), &old) == 0) {
        // Refused as opening it for writing would be; a replaced file keeps its mode.
        if (access(target.c_str(), W_OK) != 0) {
            fileFailed(WRITE_ERROR, target, errno);
            return false;
        }
        mode = old.st_mode & 07777;
    }
    const std::string temp = temporaryPath(target);
    // The name is predictable: never follow a link planted there.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fileFailed(WRITE_ERROR, temp, errno);
        return false;
    }
    const std::string text = formatFringeFile(masterFringes);
    // The first failure's cause is the one said (a short write: the disk is full).
    int error = 0;
    const ssize_t written = write(fd, text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size()))
        error = written < 0 ? errno : ENOSPC;
    if (fchmod(fd, mode) != 0 && !error)
        error = errno;
    if (fsync(fd) != 0 && !error)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    const std::string &failed = error ? temp : target;
    if (!error && std::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temp.c_str());
        fileFailed(WRITE_ERROR, failed, error);
    }
    return !error;
}

static void (*gFringeFileWrittenHook)(const char *path, bool ok) = nullptr;

void setFringeFileWrittenHook(void (*hook)(const char *path, bool ok))
{
    gFringeFileWrittenHook = hook;
}

bool writeFringeFile(const char *path)
{
    const bool ok = writeThroughTemporary(path);
    if (gFringeFileWrittenHook)
        gFringeFileWrittenHook(path, ok);
    return ok;
}

//-----------------------------------------------------------------------------
// [SECTION] Reading
//-----------------------------------------------------------------------------

// Six short lines: whatever lies past this is never needed.
static const size_t FRINGE_READ_MAX = 4096;
// A longer word is no label and no number of a fringe file.
static const size_t FRINGE_WORD_MAX = 512;

static bool hasOverlongWord(const std::string &text)
{
    size_t run = 0;
    for (char c : text) {
        run = std::isspace(static_cast<unsigned char>(c)) ? 0 : run + 1;
        if (run > FRINGE_WORD_MAX)
            return true;
    }
    return false;
}

bool readFringeFile(const char *path)
{
    FILE *fp = openFile(path, "r");
    if (!fp) {
        fileFailed(READ_ERROR, findPath(path), errno);
        return false;
    }
    std::string text(FRINGE_READ_MAX, '\0');
    text.resize(std::fread(&text[0], 1, FRINGE_READ_MAX, fp));
    std::fclose(fp);
    if (hasOverlongWord(text)) {
        std::printf("%s: a word longer than %zu bytes, not a fringe file\n", mapPath(path).c_str(),
                    FRINGE_WORD_MAX);
        return false;
    }
    // Stream reads, as the console's: a number ends where its syntax does,
    // and after a failed read nothing more is taken.
    std::istringstream in(text);
    double *fields[] = {&masterFringes.leftDiffractionAngle, &masterFringes.rightDiffractionAngle};
    std::string label;
    for (double *field : fields) {
        if (!(in >> label))
            break;
        // The file may hold any bytes: the console gets them printable.
        std::cout << printableText(label) << "\n";
        double value;
        if (!(in >> value))
            break;
        *field = value;
        std::cout << value << "\n";
    }
    return true;
}

void resetFringeFile()
{
    gFringeFileOut = FRINGE_FILE;
    gFringeFileWrittenHook = nullptr;
}
