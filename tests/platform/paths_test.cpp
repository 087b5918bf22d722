#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct PathCase {
    const char *drive;   // OPTICORA_G_DRIVE, null = unset
    const char *in;
    const char *out;
};

TEST(PathMapping, BackslashesAndTheGDrive)
{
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
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/zero"), testing::TempDir()}) {
        for (const char *mode : {"r", "rb"}) {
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

}  // namespace
