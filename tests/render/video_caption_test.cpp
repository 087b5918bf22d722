// The lost-camera caption: nothing while frames come; while lost, a dark band
// across the middle with white text centred in it, and the seconds counted.
#include "render_fixture.h"

#include <GL/gl.h>
#include <string>

#include "video/video_watch.h"
#include "platform/app_clock.h"
#include "render/video_caption.h"

namespace {

using VideoCaptionTest = RenderTest;

// Cleared to 0.5, an untouched pixel reads back as about 127 or 128, inside the 121 to 134 that
// classify() counts as grey.
GlPixels drawOnGrey()
{
    glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawVideoCaption();
    return glHarnessReadBack();
}

// Pixels of rows y0..y1 that are white, dark (the band) and untouched grey.
void classify(const GlPixels &p, int y0, int y1, int &white, int &dark, int &grey, int &whiteLeft, int &whiteRight)
{
    white = dark = grey = 0;
    // Start values for an empty result: with no white pixel, left stays p.width and right stays
    // -1.
    whiteLeft = p.width;
    whiteRight = -1;
    for (int y = y0; y <= y1; y++)
        for (int x = 0; x < p.width; x++) {
            const unsigned char *c = p.at(x, y);
            // The classes leave gaps, so a pixel of red 100 is counted nowhere and the three
            // counts need not add up to the area.
            if (c[0] > 200 && c[1] > 200 && c[2] > 200) {
                white++;
                whiteLeft = std::min(whiteLeft, x);
                whiteRight = std::max(whiteRight, x);
            } else if (c[0] < 60) {
                dark++;
            } else if (c[0] > 120 && c[0] < 135) {
                grey++;
            }
        }
}

TEST_F(VideoCaptionTest, OnlyWhileLostADarkBandWithCentredText)
{
    videoWatchReset();
    EXPECT_STREQ(videoCaptionText(1000), "");
    int white, dark, grey, left, right;
    GlPixels clear = drawOnGrey();
    classify(clear, 0, VIEW_HEIGHT - 1, white, dark, grey, left, right);
    EXPECT_EQ(grey, VIEW_WIDTH * VIEW_HEIGHT) << "nothing drawn while frames come";

    gVideoWatch.lost = 1;
    // Half a second past 3 s, so the count does not sit on the edge of a second.
    gVideoWatch.lastFrame = platform::clock() - 3500;
    // The time is passed in, so exactly 3500 has elapsed here, however long the test takes.
    EXPECT_EQ(std::string(videoCaptionText(gVideoWatch.lastFrame + 3500)),
              "Camera lost: no frame for 3 s. Trying to open it again every second...");
    GlPixels lost = drawOnGrey();
    EXPECT_TRUE(glHarnessWritePng(lost, glHarnessOutputDir() + "/render_video_caption.png"));
    // The band: normalised y -0.08..0.08 is rows 221..258 of 480.
    classify(lost, 0, 215, white, dark, grey, left, right);
    EXPECT_EQ(grey, VIEW_WIDTH * 216) << "above the band stays as it was";
    classify(lost, 264, VIEW_HEIGHT - 1, white, dark, grey, left, right);
    EXPECT_EQ(grey, VIEW_WIDTH * (VIEW_HEIGHT - 264)) << "below too";
    // 36 rows, one inside the band at either edge; up to 199 pixels may be neither white nor dark.
    classify(lost, 222, 257, white, dark, grey, left, right);
    EXPECT_GT(white, 300) << "the text";
    EXPECT_GT(dark, VIEW_WIDTH * 36 - white - 200) << "the band";
    EXPECT_LT(std::abs((left + right) / 2 - VIEW_WIDTH / 2), 12) << left << ".." << right;
    // gVideoWatch is global, so the lost state would outlive this test.
    videoWatchReset();
}

}  // namespace
