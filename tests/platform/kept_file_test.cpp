// The kept file: read again exactly when it may have changed, its bytes
// compared while its timestamps cannot tell.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kept_file.h"
#include "platform/paths.h"
#include "support/scratch_dir.h"

namespace {

void writeFile(const std::string &path, const std::string &bytes)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), fp);
    std::fclose(fp);
}

class KeptFileTest : public ::testing::Test {
protected:
    void write(const std::string &bytes) { writeFile(path(), bytes); }
    std::string path() const { return scratch_.file("layout.ini"); }
    // The file's stamp as if this edit had left it as it was.
    void forgeStampFromFile()
    {
        struct stat st;
        ASSERT_EQ(stat(path().c_str(), &st), 0);
        kept_.modified = st.st_mtim;
        kept_.changed = st.st_ctim;
        kept_.size = st.st_size;
        kept_.inode = st.st_ino;
        kept_.device = st.st_dev;
    }
    bool refresh() { return refreshKeptFile(kept_, path().c_str()); }

    ScratchDir scratch_;
    KeptFile kept_;
};

TEST_F(KeptFileTest, FirstReadThenOnlyChangesCount)
{
    write("a=1\n");
    EXPECT_TRUE(refresh());
    EXPECT_TRUE(kept_.exists);
    EXPECT_EQ(kept_.content, "a=1\n");
    EXPECT_FALSE(refresh());
    write("a=1\n");   // rewritten with the same bytes: nothing to parse again
    EXPECT_FALSE(refresh());
    write("a=22\n");
    EXPECT_TRUE(refresh());
    EXPECT_EQ(kept_.content, "a=22\n");
}

TEST_F(KeptFileTest, MissingFileReadsEmptyUntilItComesBack)
{
    EXPECT_TRUE(refresh()) << "the first check says what there is, also nothing";
    EXPECT_FALSE(kept_.exists);
    EXPECT_FALSE(refresh());
    write("b=2\n");
    EXPECT_TRUE(refresh());
    EXPECT_EQ(kept_.content, "b=2\n");
    std::remove(path().c_str());
    EXPECT_TRUE(refresh());
    EXPECT_FALSE(kept_.exists);
    EXPECT_EQ(kept_.content, "");
}

TEST_F(KeptFileTest, EditKeepingSizeAndTimestampsIsSeenWhileTheyAreRecent)
{
    // A coarse clock can give the edit the stamp of the version read: the
    // bytes decide while the stamp is that recent.
    write("x=1\n");
    ASSERT_TRUE(refresh());
    write("x=2\n");
    forgeStampFromFile();
    EXPECT_TRUE(refresh());
    EXPECT_EQ(kept_.content, "x=2\n");
    EXPECT_FALSE(refresh());
}

TEST_F(KeptFileTest, SettledFileCostsOnlyItsStamp)
{
    write("y=1\n");
    ASSERT_TRUE(refresh());
    // Read long after its last change: the same stamp means the same bytes,
    // so even a forged stamp is believed (the bytes are not read).
    kept_.readAt.tv_sec += 60;
    write("y=2\n");
    forgeStampFromFile();
    EXPECT_FALSE(refresh());
    EXPECT_EQ(kept_.content, "y=1\n");
    // A true stamp of an edit is seen at once.
    write("y=333\n");
    EXPECT_TRUE(refresh());
    EXPECT_EQ(kept_.content, "y=333\n");
}

TEST_F(KeptFileTest, AnotherPathOrDriveIsAnotherFile)
{
    write("z=1\n");
    ASSERT_TRUE(refresh());
    writeFile(scratch_.file("other.ini"), "z=other\n");
    EXPECT_TRUE(refreshKeptFile(kept_, scratch_.file("other.ini").c_str()));
    EXPECT_EQ(kept_.content, "z=other\n");
    // A G: path follows OPTICORA_G_DRIVE.
    setenv("OPTICORA_G_DRIVE", scratch_.path().c_str(), 1);
    EXPECT_TRUE(refreshKeptFile(kept_, "G:\\layout.ini"));
    EXPECT_EQ(kept_.content, "z=1\n");
    unsetenv("OPTICORA_G_DRIVE");
    EXPECT_TRUE(refreshKeptFile(kept_, "G:\\layout.ini")) << "Data/layout.ini does not exist";
    EXPECT_FALSE(kept_.exists);
}

TEST_F(KeptFileTest, FoundWhereAnOpenFindsIt)
{
    // Not beside the working directory: the install's copy, until one
    // appears beside the working directory.
    ScratchDir install, work;
    const std::string name = "kept-file-test.ini";
    writeFile(install.file(name), "install\n");
    setInstallDataDir(install.path());
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    EXPECT_TRUE(refreshKeptFile(kept_, name.c_str()));
    EXPECT_EQ(kept_.content, "install\n");
    EXPECT_FALSE(refreshKeptFile(kept_, name.c_str()));
    writeFile(work.file(name), "local\n");
    EXPECT_TRUE(refreshKeptFile(kept_, name.c_str()));
    EXPECT_EQ(kept_.content, "local\n");
    ASSERT_EQ(chdir(here), 0);
    resetInstallDataDir();
}

TEST_F(KeptFileTest, DirectoryOrFifoIsNoFile)
{
    ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
    EXPECT_TRUE(refresh());
    EXPECT_FALSE(kept_.exists);
    EXPECT_FALSE(refreshKeptFile(kept_, scratch_.path().c_str()));
    EXPECT_FALSE(kept_.exists);
}

}  // namespace
