/*
 * Writes published training events to a file descriptor, one JSON line each. openTrainingLog
 * chooses the file from the environment, opens it and only then subscribes writeEvent;
 * closeTrainingLog undoes both. The descriptor, listener id and file name are globals that change
 * together, so at most one log is open at a time. A failed write closes the log from within the
 * listener, which the event stream allows because it walks a copy of its list.
 */
#include "training/training_log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "training/training_event.h"

namespace {

int gFd = -1;
int gListenerId = 0;
std::string gFile;

void warn(const std::string &what, int error)
{
    std::fprintf(stderr, "training log: %s (%s); the training goes on without a log\n", what.c_str(),
                 std::strerror(error));
}

// mkdir -p with 0700 for what it makes (the state directory is the user's).
bool makeDirectories(const std::string &dir)
{
    // Makes each prefix that ends at a slash or at the end of the text: "/a/b" gives "/a", then
    // "/a/b". Starting at 1 keeps a leading slash from producing an empty path.
    for (size_t at = 1; at <= dir.size(); at++) {
        if (at < dir.size() && dir[at] != '/')
            continue;
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST above is also what a plain file of that name gives, so the result rests on the full
    // path really being a directory.
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isDirectory(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The default directory; "" (after a warning) when neither variable helps.
std::string defaultDirectory()
{
    const std::string state = userStateDir();
    if (state.empty())
        std::fprintf(stderr, "training log: neither XDG_STATE_HOME nor HOME is set; the training goes on without a log\n");
    return state.empty() ? state : state + "/training";
}

// A new file named by the start time; a second run in the same second gets -2, -3, ...
int createRunFile(const std::string &dir, long long startMs, std::string &file)
{
    const std::time_t seconds = static_cast<std::time_t>(startMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%SZ", &utc);
    for (int n = 1; n < 100; n++) {
        file = dir + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".jsonl";
        // O_EXCL makes testing for the name and creating it one step, so two runs starting
        // together cannot share a file. Only a name already taken leads to the next number; other
        // errors return at once.
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const std::string &line)
{
    size_t done = 0;
    while (done < line.size()) {
        // write may take only part of the line, so the loop goes on from done; a call interrupted
        // by a signal is simply repeated.
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void writeEvent(const TrainingEvent &event)
{
    if (gFd < 0)
        return;
    // The line end joins the text before writing, so both normally go out in the same write.
    const std::string line = trainingEventLine(event) + "\n";
    if (!writeAll(gFd, line)) {
        // Warn before closing, since closing empties gFile and may change errno. Closing also
        // unsubscribes, so a failing log warns only once.
        warn("cannot write " + gFile, errno);
        closeTrainingLog();
    }
}

}  // namespace

bool openTrainingLog(long long startMs)
{
    // Drops an earlier log first, even when the new setting is "off"; otherwise its descriptor and
    // subscription would be lost.
    closeTrainingLog();
    const char *setting = std::getenv("OPTICORA_TRAINING_LOG");
    if (setting && std::strcmp(setting, "off") == 0)
        return false;

    std::string file;
    int fd = -1;
    // An empty setting counts as unset. A path that does not exist yet is taken as a file, not as
    // a directory to make.
    if (setting && *setting && !isDirectory(setting)) {
        file = setting;
        fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } else {
        const std::string dir = setting && *setting ? setting : defaultDirectory();
        if (dir.empty())
            return false;
        if (!makeDirectories(dir)) {
            warn("cannot make the directory " + dir, errno);
            return false;
        }
        fd = createRunFile(dir, startMs, file);
    }
    if (fd < 0) {
        warn("cannot open " + file, errno);
        return false;
    }
    gFd = fd;
    gFile = file;
    gListenerId = addTrainingListener(writeEvent);
    return true;
}

void closeTrainingLog()
{
    // Id 0 means no subscription, so closing twice, or before any open, is harmless.
    if (gListenerId)
        removeTrainingListener(gListenerId);
    gListenerId = 0;
    if (gFd >= 0)
        close(gFd);
    gFd = -1;
    gFile.clear();
}

const std::string &trainingLogFile()
{
    return gFile;
}
