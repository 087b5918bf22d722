// calibrate's live window on a video source: the virtual camera's board views
// replayed as an image sequence; the views are taken on their own, solved
// once enough are in, and the lens comes back as in the folder mode.
#include <gtest/gtest.h>

#include <string>

#include "calibrate_views.h"
#include "support/program_run.h"

namespace {

TEST(CalibrateLive, TakesTheViewsSolvesAndWritesTheFile)
{
    const ScratchDir dir;
    ASSERT_TRUE(filmBoardViews(dir.path(), 10));
    const std::string out = dir.file("live.dat");
    const ProgramRun run = runProgram(std::string(CALIBRATE_PATH) + " --video file:" + dir.path() +
                                          "/view_%02d.png --board 8x6 --square " + std::to_string(VIEW_SQUARE) +
                                          " --views 10 -o " + out + " </dev/null",
                                      dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("view 10 taken"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("view 11 taken"), std::string::npos) << "a view seen again is not taken twice";
    EXPECT_NE(run.out.find("10 views, reprojection error"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("SIZE = 640, 480\nDistortion factor = "), std::string::npos) << "the file's text is printed";
    expectTheViewsLens(out);
}

TEST(CalibrateLive, ABadSourceOrMixedModesAreRefused)
{
    const ScratchDir dir;
    const std::string tool = CALIBRATE_PATH;
    const ProgramRun bad = runProgram(tool + " --video tv:1 --board 8x6 --square 18 -o x.dat", dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("camera:N, file:PATH or synthetic:SCENE"), std::string::npos) << bad.err;
    const ProgramRun both = runProgram(tool + " --camera 0 --board 8x6 --square 18 -o x.dat a.png", dir);
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("images or a live source, not both"), std::string::npos) << both.err;
}

}  // namespace
