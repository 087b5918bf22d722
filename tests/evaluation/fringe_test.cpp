// Fringe spacings of a recorded plate, and the fringe file written after a
// Fresnel exposure and read back by key l.
#include "evaluation/fringe_file.h"
#include "evaluation/fringes.h"

#include <fstream>
#include <sstream>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "evaluation/core_fixture.h"
#include "support/file_text.h"

namespace {

// Checks the fringe arithmetic and the six-line text file that carries its results. The first
// group of tests hands plates, objects and reference directions to fringeSpacings and
// computeFringes and compares the record they fill. The second group works in a scratch directory:
// writeFringeFile puts the global masterFringes into a file and readFringeFile fills it from one.
// Both take only a path, so the numbers pass through that global, and a test judges a call by the
// global, the file and the captured standard output.
OpticalElement elementAt(double x, double y)
{
    OpticalElement e{};
    e.x = x;
    e.y = y;
    return e;
}

} // namespace

class Fringes : public CoreTest {};

TEST_F(Fringes, SpacingsOfTheShippedFresnelPlate)
{
    // Plate facing -45 lit along +y, object 140 mm back on both axes: the two
    // edges see the object 2.03 degrees either side of the plate's axis.
    FringeRecord r{};
    const double d[3] = {0, 1, 0};
    computeFringes(r, elementAt(300, 350), -45, elementAt(160, 210), 0, d);
    // The reference beam runs at 0 and the plate faces -45, so the beam stands at 0 - (-45) = 45
    // to the plate. Half a turn more is 225, which wraps to -135.
    EXPECT_NEAR(r.reproductionAngle, -135, 1e-12);
    EXPECT_NEAR(r.leftDiffractionAngle, 8915.112169793396, 1e-7);
    // The two magnitudes differ by 1e-10 although the geometry is mirrored, so rounding does not
    // cancel between the edges. The tolerance of 1e-7 leaves room for that.
    EXPECT_NEAR(r.rightDiffractionAngle, -8915.112169793496, 1e-7);
    EXPECT_NEAR(r.imageAngle, -45, 1e-12);  // direction of plate - object, minus B = 0
}

TEST_F(Fringes, SpacingsWithAnotherColourAndFacing)
{
    laserColor = 2;  // 460 nm
    FringeRecord r{};
    const double d[3] = {-0.3, 0.9539392014169456, 0};
    fringeSpacings(r, elementAt(50, 80), 20, elementAt(-30, -60), d);
    // d points at 17.4576 degrees, counted from +y towards -x. Less the facing of 20 that is
    // -2.5424, and half a turn more gives 177.4576.
    EXPECT_NEAR(r.reproductionAngle, 177.4576031237221, 1e-9);
    EXPECT_NEAR(r.leftDiffractionAngle, 294.7081397698889, 1e-9);
    EXPECT_NEAR(r.rightDiffractionAngle, 309.0928043463484, 1e-9);
    EXPECT_EQ(r.imageAngle, 0);  // the inner step leaves it
}

TEST_F(Fringes, ReproductionAngleIsTheReferenceTurnedByHalfATurn)
{
    // The facing is 0, so the angle put into d is already relative to the plate. Results lie above
    // -180 and reach up to 180: 30 + 180 = 210 becomes -150, 0 gives +180 rather than -180, and
    // both 180 and -180 end at 0.
    const struct {
        double relative, reproduction;
    } cases[] = {{0, 180}, {30, -150}, {-45, 135}, {180, 0}, {-180, 0}};
    for (const auto &c : cases) {
        FringeRecord r{};
        double d[3];
        setDirectionAngle(d, c.relative);
        fringeSpacings(r, elementAt(10, 10), 0, elementAt(0, 0), d);
        EXPECT_NEAR(r.reproductionAngle, c.reproduction, 1e-9) << "relative " << c.relative;
    }
}

TEST_F(Fringes, ImageAngleIsNotWrapped)
{
    FringeRecord r{};
    const double d[3] = {0, 1, 0};
    computeFringes(r, elementAt(0, 100), 0, elementAt(0, 0), 300, d);
    // The plate lies straight along +y from the object, which is direction 0, and 0 - 300 stays
    // -300 where a wrapped angle would be 60.
    EXPECT_EQ(r.imageAngle, -300);
}

TEST_F(Fringes, UnknownColourHasNoWavelength)
{
    laserColor = 3;
    FringeRecord r{};
    const double d[3] = {0, 1, 0};
    fringeSpacings(r, elementAt(300, 350), -45, elementAt(160, 210), d);
    // Without a wavelength both fields hold a plain 0, not a NaN or an infinity.
    EXPECT_EQ(r.leftDiffractionAngle, 0);
    EXPECT_EQ(r.rightDiffractionAngle, 0);
}

TEST_F(Fringes, FirstFrameClearingKeepsTheReproductionAngles)
{
    // The initializers follow the order image angle, reproduction angle, left spacing, right
    // spacing. The values 2 and 6 are therefore the ones that must survive.
    masterFringes = FringeRecord{1, 2, 3, 4};
    transferFringes = FringeRecord{5, 6, 7, 8};
    clearFringeSpacings();
    EXPECT_EQ(masterFringes.reproductionAngle, 2);
    EXPECT_EQ(transferFringes.reproductionAngle, 6);
    for (const FringeRecord *r : {&masterFringes, &transferFringes}) {
        EXPECT_EQ(r->imageAngle, 0);
        EXPECT_EQ(r->leftDiffractionAngle, 0);
        EXPECT_EQ(r->rightDiffractionAngle, 0);
    }
}

class FringeFile : public CoreTest {
protected:
    ScratchDir dir;
};

TEST_F(FringeFile, SixLinesWithTheKeysOnLinesOneThreeFive)
{
    // Only three of these four numbers reach the file: the reproduction angle, -135, has no line
    // there.
    masterFringes = FringeRecord{-45, -135, 8915.112169793396, -8915.112169793496};
    const std::string path = dir.file("Fringes.txt");
    EXPECT_TRUE(writeFringeFile(path.c_str()));
    EXPECT_EQ(readAll(path), "leftDiffractionAngle\n8915.11\nrightDiffractionAngle\n-8915.11\nimageAngle\n-45\n");
    EXPECT_EQ(formatFringeFile(masterFringes), readAll(path));
}

TEST_F(FringeFile, WritingReplacesTheFileAndLeavesNothingBeside)
{
    const std::string path = dir.file("Fringes.txt");
    writeAll(path, "old content that is longer than the new one ................................\n");
    // umask belongs to the whole process, so the earlier mask is kept here and put back straight
    // after the write.
    const mode_t mask = umask(022);
    masterFringes = FringeRecord{1e-5, 0, 1234567, 0.5};
    EXPECT_TRUE(writeFringeFile(path.c_str()));
    umask(mask);
    // Six significant digits with the stream's default notation: 1234567 needs an exponent because
    // it has seven digits before the point, and 1e-5 because it is below 1e-4.
    EXPECT_EQ(readAll(path), "leftDiffractionAngle\n1.23457e+06\nrightDiffractionAngle\n0.5\nimageAngle\n1e-05\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The iterator skips "." and "..", so a count of 1 means the fringe file alone, with no
    // temporary file beside it.
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FringeFile, UnwritablePlaceGivesTheMessageAndKeepsWhatWasThere)
{
    // A directory where the file should be: the rename fails after the data
    // was written, and the temporary file must go.
    const std::string blocked = dir.file("Fringes.txt");
    std::filesystem::create_directory(blocked);
    const std::string missingDir = dir.file("no/such/dir/Fringes.txt");
    // The message, then the file and the cause.
    const struct {
        // The name in the message tells which step failed: the target itself when the rename is
        // refused, the temporary file when that could not even be created.
        std::string path, said;
    } cases[] = {
        {blocked, blocked + ": Is a directory\n"},
        {missingDir, dir.file("no/such/dir/.Fringes.txt.tmp") + ": No such file or directory\n"},
    };
    for (const auto &c : cases) {
        const std::string out = captureStdout([&] { EXPECT_FALSE(writeFringeFile(c.path.c_str())); });
        EXPECT_EQ(out, "エラー！出力ファイルをオープンできません\n" + c.said) << c.path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        entries++;
    }
    // The one entry is the blocking directory, so neither failure left a temporary file or created
    // the missing path.
    EXPECT_EQ(entries, 1);
}

TEST_F(FringeFile, ReadingTakesTheTwoSpacingsAndEchoesThem)
{
    const std::string path = dir.file("Fringes.txt");
    writeAll(path, "leftDiffractionAngle\n8915.11\nrightDiffractionAngle\n-8915.11\nimageAngle\n-45\n");
    // 7 and 8 stand in the two fields the reader must leave alone. The spacings start at 0, so a
    // value found there later came from the file.
    masterFringes = FringeRecord{7, 8, 0, 0};
    const std::string out = captureStdout([&] { EXPECT_TRUE(readFringeFile(path.c_str())); });
    EXPECT_EQ(out, "leftDiffractionAngle\n8915.11\nrightDiffractionAngle\n-8915.11\n");
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 8915.11);
    EXPECT_EQ(masterFringes.rightDiffractionAngle, -8915.11);
    EXPECT_EQ(masterFringes.imageAngle, 7);  // the third pair is not read
    EXPECT_EQ(masterFringes.reproductionAngle, 8);
}

TEST_F(FringeFile, LabelsOfAnyLengthAndEitherLineEnd)
{
    const std::string label30 = "abcdefghijklmnopqrstuvwxyz0123";
    const std::string label300(300, 'L');
    ASSERT_EQ(label30.size(), 30u);
    // Words are separated by any white space, so "\r\n", tabs and blank lines all vanish and the
    // echo puts one word on each line. The numbers are echoed from the parsed value, not from the
    // text: "1e3" comes back as 1000.
    const struct {
        std::string content;
        std::string echo;
        double left, right;
    } cases[] = {
        {label30 + "\r\n12.5\r\n" + label30 + "\r\n-3\r\nimageAngle\r\n9\r\n",
         label30 + "\n12.5\n" + label30 + "\n-3\n", 12.5, -3},
        {label300 + " 1e3 x 2", label300 + "\n1000\nx\n2\n", 1000, 2},
        {"a\t\t4\n\n\nb 5", "a\n4\nb\n5\n", 4, 5},
    };
    const std::string path = dir.file("Fringes.txt");
    // masterFringes is not reset between rounds. Neighbouring cases use different numbers on both
    // sides, so a value left over from the round before would show.
    for (const auto &c : cases) {
        writeAll(path, c.content);
        const std::string out = captureStdout([&] { readFringeFile(path.c_str()); });
        EXPECT_EQ(out, c.echo);
        EXPECT_EQ(masterFringes.leftDiffractionAngle, c.left);
        EXPECT_EQ(masterFringes.rightDiffractionAngle, c.right);
    }
}

// Pairs are taken in order and reading stops at the first value that fails. In "left abc right 5"
// the 5 is never reached and both fields keep 1 and 2, while "left 3 right" stores 3 and keeps 2.
// The call still returns true, even for an empty file.
TEST_F(FringeFile, AValueThatIsNotANumberLeavesItsFieldAndTheRest)
{
    const struct {
        std::string content;
        double left, right;
    } cases[] = {
        {"left abc right 5\n", 1, 2},
        {"left 3 right 5x\n", 3, 5},   // a stream reads the number's syntax only
        {"left 9805.56abc right 5\n", 9805.56, 2},   // "abc" is the next label, "right" no number
        {"left 3 right\n", 3, 2},
        {"left\n", 1, 2},
        {"", 1, 2},
    };
    const std::string path = dir.file("Fringes.txt");
    for (const auto &c : cases) {
        // A C++ stream sets its target to 0 when the text is no number. The starting 1 and 2 are
        // not 0, so they show that a failed value never gets into the record.
        masterFringes = FringeRecord{0, 0, 1, 2};
        writeAll(path, c.content);
        captureStdout([&] { EXPECT_TRUE(readFringeFile(path.c_str())); });
        EXPECT_EQ(masterFringes.leftDiffractionAngle, c.left) << c.content;
        EXPECT_EQ(masterFringes.rightDiffractionAngle, c.right) << c.content;
    }
}

TEST_F(FringeFile, NoRegularFileOrAnOverlongWordIsABadFile)
{
    const std::string path = dir.file("Fringes.txt");
    const std::string fifo = dir.file("fifo");
    // Nobody opens the other end of this fifo, so a plain blocking open for reading would hang the
    // test instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &source : {std::string("/dev/zero"), fifo, dir.path()}) {
        masterFringes = FringeRecord{1, 2, 3, 4};
        const std::string out = captureStdout([&] { EXPECT_FALSE(readFringeFile(source.c_str())); });
        EXPECT_EQ(out, "エラー！入力ファイルをオープンできません\n" + source + ": not a regular file\n") << source;
        EXPECT_EQ(masterFringes.leftDiffractionAngle, 3) << source;
    }
    // The label that is too long comes second: nothing may be echoed or kept.
    writeAll(path, "left 10 " + std::string(513, 'x') + " 20\n");
    masterFringes = FringeRecord{1, 2, 3, 4};
    const std::string out = captureStdout([&] { EXPECT_FALSE(readFringeFile(path.c_str())); });
    // The file did open, so the line about opening the input is absent here. Left stays 3 although
    // "10" is a good number: the second label fails before anything is stored.
    EXPECT_EQ(out, path + ": a word longer than 512 bytes, not a fringe file\n");
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 3);
    EXPECT_EQ(masterFringes.rightDiffractionAngle, 4);
}

TEST_F(FringeFile, OnlyTheHeadOfAHugeFileIsRead)
{
    const std::string path = dir.file("Fringes.txt");
    // Both pairs lie in the first 15 bytes. Behind them come 8 MiB of newlines, which a reader
    // looking for a further word would have to skip.
    writeAll(path, "left 6 right 7\n" + std::string(8 << 20, '\n') + "ignored");
    captureStdout([&] { EXPECT_TRUE(readFringeFile(path.c_str())); });
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 6);
    EXPECT_EQ(masterFringes.rightDiffractionAngle, 7);
}

TEST_F(FringeFile, AReplacedFileKeepsItsModeAndAStaleTemporaryGoes)
{
    const std::string path = dir.file("Fringes.txt");
    writeAll(path, "old\n");
    // chmod is not filtered by the umask, so the old file has exactly 0640, and the file that
    // takes its place must end with the same bits.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    writeAll(dir.file(".Fringes.txt.tmp"), "left over by a crash");
    masterFringes = FringeRecord{1, 2, 3, 4};
    ASSERT_TRUE(writeFringeFile(path.c_str()));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readAll(path), formatFringeFile(masterFringes));
    EXPECT_FALSE(std::filesystem::exists(dir.file(".Fringes.txt.tmp")));
}

// A link planted at the predictable temporary name must not redirect the write.
TEST_F(FringeFile, ALinkAtTheTemporaryNameIsNotFollowed)
{
    const std::string path = dir.file("Fringes.txt");
    const std::string victim = dir.file("victim");
    writeAll(victim, "keep me");
    ASSERT_EQ(symlink(victim.c_str(), dir.file(".Fringes.txt.tmp").c_str()), 0);
    // A stale regular file at this name is replaced, but a link makes the whole write fail, so the
    // caller gets false and the link's target keeps its text.
    captureStdout([&] { EXPECT_FALSE(writeFringeFile(path.c_str())); });
    EXPECT_EQ(readAll(victim), "keep me");
}

// As a user who may not write it (root may write anything, so the refusal is
// tried as nobody in a child process).
TEST_F(FringeFile, AFileTheUserMayNotWriteIsRefused)
{
    const std::string path = dir.file("Fringes.txt");
    writeAll(path, "the instructor's copy\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Replacing a file by rename needs write permission on the directory, not on the file. With
    // the directory open to everyone, the refusal can only come from a look at the file's own
    // mode.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    // fork copies unflushed stdio buffers, so pending output could otherwise be written by both
    // processes.
    fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must go first: once the user is no longer root, setgid would be refused.
        // Status 3 marks a child that could not change its user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        testing::internal::CaptureStdout();
        const bool written = writeFringeFile(path.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        // The exit status is the child's verdict: 0 refused with the right message, 1 written, 2
        // refused with another text. _exit skips the fixture's destructors and the test runner's
        // own exit work, which belong to the parent.
        _exit(written ? 1 : out == "エラー！出力ファイルをオープンできません\n" + path + ": Permission denied\n" ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only for a child that exited by itself, not for one ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(path), "the instructor's copy\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// Killed at random moments while writing, again and again: the next write
// that completes leaves the file and nothing else.
TEST_F(FringeFile, KilledWritersLeaveNoDebris)
{
    const std::string path = dir.file("Fringes.txt");
    // A fixed seed repeats the same delays in each run, though the instruction at which the kill
    // lands still depends on the scheduler.
    std::srand(7);
    for (int round = 0; round < 60; round++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            // The loop has no end, so the child never returns into the test runner; only the kill
            // stops it.
            for (int i = 0;; i++) {
                masterFringes = FringeRecord{double(i), 0, 1000.0 + i, -1000.0 - i};
                writeFringeFile(path.c_str());
            }
        }
        // Between 200 and 3199 microseconds, so that the kills land at different points of the
        // child's start and of its writes.
        usleep(200 + std::rand() % 3000);
        // SIGKILL cannot be caught, so no clean-up in the writer gets a chance to run.
        kill(child, SIGKILL);
        // Waiting makes sure this writer is gone before the next one, or the final write, uses the
        // same names.
        waitpid(child, nullptr, 0);
    }
    masterFringes = FringeRecord{5, 0, 812.5, -812.5};
    ASSERT_TRUE(writeFringeFile(path.c_str()));
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Fringes.txt"});
    EXPECT_EQ(readAll(path), formatFringeFile(masterFringes));
}

// Whatever bytes the labels hold reach the console printable: controls,
// DEL and bytes of no UTF-8 character as \xNN, UTF-8 text as it is.
TEST_F(FringeFile, RawBytesOfTheLabelsAreEchoedEscaped)
{
    const std::string path = dir.file("Fringes.txt");
    const char bytes[] = "left\x1b[2J\x07\xff\x7f\n12.5\n右の角度\xe3\x81\n-3\n";
    // The length is given because the array's closing zero must not become part of the file.
    writeAll(path, std::string(bytes, sizeof bytes - 1));
    const std::string out = captureStdout([&] { EXPECT_TRUE(readFringeFile(path.c_str())); });
    // Only the offending byte is replaced: ESC turns into \x1B and "[2J" stays as harmless text.
    // E3 opens a three-byte character but only 81 follows, so both bytes are escaped.
    EXPECT_EQ(out, "left\\x1B[2J\\x07\\xFF\\x7F\n12.5\n右の角度\\xE3\\x81\n-3\n");
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 12.5);
    EXPECT_EQ(masterFringes.rightDiffractionAngle, -3);
}

TEST_F(FringeFile, MissingFileGivesTheMessageAndKeepsTheSpacings)
{
    masterFringes = FringeRecord{1, 2, 3, 4};
    const std::string path = dir.file("Fringes.txt");
    const std::string out = captureStdout([&] { EXPECT_FALSE(readFringeFile(path.c_str())); });
    EXPECT_EQ(out, "エラー！入力ファイルをオープンできません\n" + path + ": No such file or directory\n");
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 3);
    EXPECT_EQ(masterFringes.rightDiffractionAngle, 4);
}

TEST_F(FringeFile, WrittenSpacingsReadBackToSixDigits)
{
    const std::string path = dir.file("Fringes.txt");
    masterFringes = FringeRecord{10, 20, 823.456789, -0.000123456789};
    ASSERT_TRUE(writeFringeFile(path.c_str()));
    // Cleared first, so the numbers compared below can only come from the file.
    masterFringes = FringeRecord{};
    captureStdout([&] { readFringeFile(path.c_str()); });
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 823.457);
    EXPECT_EQ(masterFringes.rightDiffractionAngle, -0.000123457);
}
