/*
 * Checks, in a child process, that fontInitVideo prints one SDL error line and exits with status 1
 * when the video driver is unknown.
 */
#include "assets/texture_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

TEST(FontStart, SdlThatCannotStartEndsTheProcessWithStatusOne)
{
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "nosuch", 1);
            dup2(2, 1);   // the message goes to standard output
            fontInitVideo();
        },
        testing::ExitedWithCode(1), "^SDL initialization failed: .+\n$");
}

}  // namespace
