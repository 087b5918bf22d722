/*
 * Checks how file names written with backslashes and a G: drive become real paths, and where a
 * relative name is then looked for. The mapping tests call mapPath and openFile with
 * OPTICORA_G_DRIVE set or cleared, while the DataSearch tests build a scratch tree and watch the
 * answers of findPath, openFile and writablePath change as files and permissions change. The
 * environment, the working directory and the install folder belong to the whole process, so tests
 * that change them restore or clear them at their end.
 */
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "support/scratch_dir.h"

namespace {

struct PathCase {
    const char *drive;   // OPTICORA_G_DRIVE, null = unset
    const char *in;
    const char *out;
};

TEST(PathMapping, BackslashesAndTheGDrive)
{
    // A drive with a trailing slash must not give a doubled one: /srv/holo/ and /srv/holo lead to
    // the same path. The drive applies to G: names alone, so Data\patt.holo stays under Data/ even
    // while a drive is set.
    const PathCase cases[] = {
        {nullptr, "Data\\Mqo\\Laser.mqo", "Data/Mqo/Laser.mqo"},
        {nullptr, "Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat",
         "Data/_camera_para/camera_para_WebcamPro9000_01_091127_1925.dat"},
        {nullptr, "G:\\HolographyData.ini", "Data/HolographyData.ini"},
        {nullptr, "Fringes.txt", "Fringes.txt"},
        {nullptr, "Data/Sound/a~b.wav", "Data/Sound/a~b.wav"},
        {"/srv/holo", "G:\\HolographyData.ini", "/srv/holo/HolographyData.ini"},
        {"/srv/holo/", "G:\\HolographyData.ini", "/srv/holo/HolographyData.ini"},
        {"/srv/holo", "Data\\patt.holo", "Data/patt.holo"},
        {"", "G:\\x.ini", "Data/x.ini"},
    };
    for (const PathCase &c : cases) {
        // Each row sets or clears the variable itself, so that no row sees the value of the row
        // before or one inherited from the shell.
        if (c.drive)
            setenv("OPTICORA_G_DRIVE", c.drive, 1);
        else
            unsetenv("OPTICORA_G_DRIVE");
        EXPECT_EQ(mapPath(c.in), c.out) << c.in << " with drive " << (c.drive ? c.drive : "(unset)");
    }
    unsetenv("OPTICORA_G_DRIVE");
}

TEST(PathMapping, OpenFileUsesTheMappedPath)
{
    std::string dir = testing::TempDir();
    std::string file = dir + "/mapped.ini";
    FILE *fp = std::fopen(file.c_str(), "w");
    std::fputs("x", fp);
    std::fclose(fp);
    setenv("OPTICORA_G_DRIVE", dir.c_str(), 1);
    FILE *opened = openFile("G:\\mapped.ini", "r");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::fgetc(opened), 'x');
    std::fclose(opened);
    unsetenv("OPTICORA_G_DRIVE");
}

// A reader handed a FIFO would wait for a writer, one handed /dev/zero would
// never end: neither is opened for reading, and nothing blocks.
TEST(PathMapping, ReadingTakesRegularFilesOnly)
{
    const std::string fifo = testing::TempDir() + "/pipe";
    // mkfifo fails when the name exists, so the unlink at the end is what lets a second run in the
    // same temp directory pass.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/zero"), testing::TempDir()}) {
        for (const char *mode : {"r", "rb"}) {
            // Cleared each round, so that an EINVAL left by the previous round cannot satisfy the
            // check.
            errno = 0;
            EXPECT_EQ(openFile(path.c_str(), mode), nullptr) << path;
            EXPECT_EQ(errno, EINVAL) << path;
        }
    }
    FILE *out = openFile("/dev/null", "w");
    ASSERT_NE(out, nullptr) << "writing keeps plain fopen";
    std::fclose(out);
    unlink(fifo.c_str());
}

// A scratch tree with a working directory, a state home and an install's
// data folder; the test runs in the working directory.
class DataSearch : public testing::Test {
protected:
    // Offers three places for one relative name. The install folder is registered without its Data
    // part, because a mapped name such as Data/a.ini already carries it.
    void SetUp() override
    {
        for (const char *d : {"cwd", "state/opticora/Data", "install/Data"})
            std::filesystem::create_directories(dir.file(d));
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.file("cwd"));
        setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
        unsetenv("OPTICORA_G_DRIVE");
        setInstallDataDir(dir.file("install"));
    }
    void TearDown() override
    {
        // The member dir is destroyed after TearDown, so the process has left the scratch tree by
        // then.
        std::filesystem::current_path(oldCwd);
        unsetenv("XDG_STATE_HOME");
        resetInstallDataDir();
    }
    void put(const std::string &name)
    {
        // An ofstream does not create missing folders; without this step it would fail silently
        // and the file would not exist.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        std::ofstream(dir.file(name)) << "x";
    }
    ScratchDir dir;
    std::filesystem::path oldCwd;
};

// Files are added from the lowest priority to the highest, so each lookup has to switch to the new
// file although the older ones still exist. A hit in the working directory comes back relative,
// the others with their full path.
TEST_F(DataSearch, WorkingDirectoryThenStateFolderThenInstall)
{
    EXPECT_EQ(findPath("Data\\a.ini"), "Data/a.ini") << "found nowhere: the usual name";
    put("install/Data/a.ini");
    EXPECT_EQ(findPath("Data\\a.ini"), dir.file("install/Data/a.ini"));
    EXPECT_EQ(findPath("G:\\a.ini"), dir.file("install/Data/a.ini")) << "G: without OPTICORA_G_DRIVE is Data/";
    put("state/opticora/Data/a.ini");
    EXPECT_EQ(findPath("Data\\a.ini"), dir.file("state/opticora/Data/a.ini"));
    put("cwd/Data/a.ini");
    EXPECT_EQ(findPath("Data\\a.ini"), "Data/a.ini");
    put("install/VedezAvizivoFont_grad.tga");
    EXPECT_EQ(findPath("VedezAvizivoFont_grad.tga"), dir.file("install/VedezAvizivoFont_grad.tga"));

    FILE *fp = openFile("VedezAvizivoFont_grad.tga", "rb");
    ASSERT_NE(fp, nullptr) << "readers find the installed file";
    std::fclose(fp);
}

TEST_F(DataSearch, AbsoluteNamesAndTheGDriveAreTakenAsTheyAre)
{
    put("install/Data/b.ini");
    setenv("OPTICORA_G_DRIVE", dir.file("drive").c_str(), 1);
    EXPECT_EQ(findPath("G:\\b.ini"), dir.file("drive") + "/b.ini") << "an explicit drive has no fallback";
    unsetenv("OPTICORA_G_DRIVE");
    EXPECT_EQ(findPath("/nonexistent/Data/b.ini"), "/nonexistent/Data/b.ini");
    setInstallDataDir("");
    EXPECT_EQ(findPath("Data\\b.ini"), "Data/b.ini");
}

// In a working directory the user cannot write, a file the trainer names
// itself goes to the state folder; root can write anywhere, so the check runs
// as "nobody" in a child process there.
TEST_F(DataSearch, WritesLeaveAnUnwritableWorkingDirectoryForTheStateFolder)
{
    EXPECT_EQ(writablePath("Fringes.txt"), "Fringes.txt");
    EXPECT_EQ(writablePath("/tmp/x/Fringes.txt"), "/tmp/x/Fringes.txt");
    std::filesystem::permissions(dir.file("cwd"), std::filesystem::perms(0555));
    std::filesystem::permissions(dir.file("state"), std::filesystem::perms(0777));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const std::string moved = writablePath("Data\\Fringes.txt");
        const bool made = std::filesystem::is_directory(std::filesystem::path(moved).parent_path());
        const std::string report = moved + (made ? "|made" : "|missing");
        _exit(write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 4);
    }
    // With the parent's copy of the write end closed, read returns 0 if the child dies without a
    // report; otherwise it would wait forever.
    close(channel[1]);
    char text[1024];
    const ssize_t n = read(channel[0], text, sizeof text);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Done before the assertion, which leaves the test when it fails, so the folder is writable
    // again either way.
    std::filesystem::permissions(dir.file("cwd"), std::filesystem::perms(0755));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // A failed read gives -1, which would turn into a huge unsigned length, hence the 0 in that
    // case.
    EXPECT_EQ(std::string(text, n > 0 ? n : 0), dir.file("state") + "/opticora/Data/Fringes.txt|made");
}

}  // namespace
