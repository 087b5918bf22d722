/*
 * Checks the drawing side of argl at two levels. The matrix and mode tests open no window of their
 * own and compare numbers: the projection and view matrices built from a calibration or pose, and
 * which mode values the setters accept. The ArglDraw tests each get a 64 x 48 window and a
 * settings object, draw a synthetic frame, read the window back and compare pixels. They also
 * change the global detector modes arDebug and arImageProcMode, so the fixture resets those and
 * frees the settings before the window goes.
 */
#include "ar/gl.h"

#include "ar/detector_modes.h"
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The stock calibration of ARToolKit 2.x's sample file, 640 x 480.
ARParam sampleParam()
{
    ARParam p;
    std::memset(&p, 0, sizeof(p));
    p.xsize = 640;
    p.ysize = 480;
    // Row by row: the focal lengths 700.95147 and 726.09418 sit on the diagonal and the image
    // centre (316.5, 241.5) in the third column, all in pixels.
    const double mat[3][4] = {{700.95147, 0, 316.5, 0}, {0, 726.09418, 241.5, 0}, {0, 0, 1, 0}};
    std::memcpy(p.mat, mat, sizeof(mat));
    const double dist[4] = {318.5, 263.5, 26.2, 1.0127565206658486};
    std::memcpy(p.dist_factor, dist, sizeof(dist));
    return p;
}

TEST(ArglMatrices, FrustumOfTheSampleCalibration)
{
    ARParam p = sampleParam();
    GLdouble m[16];
    // The result is stored column by column. With pixel 639 on the right edge, m[0] = 2 *
    // 700.95147 / 639 = 2.1939 and m[8] = 1 - 2 * 316.5 / 639 = 0.00939; vertically m[5] = 2 *
    // 726.09418 / 479 = 3.0317 and m[9] = 2 * 241.5 / 479 - 1 = 0.00835. The planes give m[10] =
    // -10000.1 / 9999.9 and m[14] = -2 * 10000 * 0.1 / 9999.9.
    arglCameraFrustumRH(&p, 0.1, 10000.0, m);
    // The values ARToolKit 2.x gives for this calibration and these planes.
    const double expected[16] = {2.19390132, 0, 0, 0, 0, 3.03170848, 0, 0, 0.00938967136, 0.00835073069,
                                 -1.00002, -1, 0, 0, -0.200002, 0};
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], expected[i], 1e-6) << "m[" << i << "]";
}

TEST(ArglMatrices, FrustumProjectsLikeTheCalibrationAlsoForARotatedMatrix)
{
    // mat = K [R | t] with a real rotation: the projection must put every point
    // where mat puts it (pixel 0 on the left edge, w - 1 on the right, row 0 on top).
    ARParam p = sampleParam();
    // The skew of 2 and the unequal focal lengths make this differ from a plain diagonal camera,
    // so a projection that ignores the off-diagonal term misses the points below.
    double k[3][3] = {{700, 2, 320}, {0, 690, 235}, {0, 0, 1}};
    double a = 0.2, b = -0.1;
    double r[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    double rb[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
    double rot[3][3], t[3] = {5, -3, 20};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            rot[i][j] = 0;
            for (int n = 0; n < 3; n++) rot[i][j] += r[i][n] * rb[n][j];
        }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) {
            double s = 0;
            // Column 3 takes the translation instead of a rotation column: for row 0 it is 700 * 5
            // + 2 * -3 + 320 * 20 = 9894, stored doubled as 19788.
            for (int n = 0; n < 3; n++) s += k[i][n] * (j < 3 ? rot[n][j] : t[n]);
            p.mat[i][j] = 2.0 * s;   // any scale of mat is the same camera
        }
    GLdouble m[16];
    arglCameraFrustumRH(&p, 1.0, 5000.0, m);
    const double points[3][3] = {{0, 0, 500}, {120, -80, 700}, {-200, 150, 400}};
    for (const auto &x : points) {
        // OpenGL looks down -z with y up: the camera point (x, y, z) is (x, -y, -z) there.
        double g[4] = {x[0], -x[1], -x[2], 1.0}, clip[4];
        for (int row = 0; row < 4; row++) {
            clip[row] = 0;
            // The element at a given row and column c is m[row + 4 * c], because OpenGL keeps
            // matrices in column order.
            for (int c = 0; c < 4; c++) clip[row] += m[row + 4 * c] * g[c];
        }
        // Clip coordinates run from -1 to 1 after the division by w, so -1 becomes pixel 0 and 1
        // becomes pixel 639. The y formula is mirrored because row 0 is at the top while clip y
        // grows upward.
        double px = (clip[0] / clip[3] + 1.0) / 2.0 * (p.xsize - 1);
        double py = (1.0 - clip[1] / clip[3]) / 2.0 * (p.ysize - 1);
        double h[3];
        for (int row = 0; row < 3; row++)
            h[row] = p.mat[row][0] * x[0] + p.mat[row][1] * x[1] + p.mat[row][2] * x[2] + p.mat[row][3];
        // Dividing by h[2] cancels the factor 2 put into mat, so both sides are plain pixel
        // positions.
        EXPECT_NEAR(px, h[0] / h[2], 1e-6);
        EXPECT_NEAR(py, h[1] / h[2], 1e-6);
    }
}

TEST(ArglMatrices, ViewNegatesRowsOneAndTwoAndScalesTheTranslation)
{
    const double pose[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    GLdouble m[16];
    arglCameraViewRH(pose, m, 2.0);
    // Each group of four is one column of the result. The last holds the translation (4, 8, 12)
    // with rows one and two negated and then multiplied by the scale 2: 8, -16, -24.
    const double expected[16] = {1, -5, -9, 0, 2, -6, -10, 0, 3, -7, -11, 0, 8, -16, -24, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(m[i], expected[i]) << "m[" << i << "]";
    // A scale of 0 leaves the translation unscaled rather than collapsing it to zero, hence 4, -8,
    // -12.
    arglCameraViewRH(pose, m, 0.0);
    EXPECT_EQ(m[12], 4.0);
    EXPECT_EQ(m[13], -8.0);
    EXPECT_EQ(m[14], -12.0);
}

TEST(ArglModes, DefaultsAndOnlyKnownValuesAreTaken)
{
    ARGL_CONTEXT_SETTINGS_REF s = arglSetupForCurrentContext();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(arglDrawModeGet(s), AR_DRAW_BY_TEXTURE_MAPPING);
    EXPECT_EQ(arglTexmapModeGet(s), AR_DRAW_TEXTURE_FULL_IMAGE);
    EXPECT_EQ(arglDistortionCompensationGet(s), 1);
    arglDrawModeSet(s, AR_DRAW_BY_GL_DRAW_PIXELS);
    // An unknown value must leave the mode alone. The setter is first given a value other than the
    // default, so a fallback to the default would show as well.
    arglDrawModeSet(s, 2);
    EXPECT_EQ(arglDrawModeGet(s), AR_DRAW_BY_GL_DRAW_PIXELS);
    arglTexmapModeSet(s, AR_DRAW_TEXTURE_HALF_IMAGE);
    arglTexmapModeSet(s, -1);
    EXPECT_EQ(arglTexmapModeGet(s), AR_DRAW_TEXTURE_HALF_IMAGE);
    arglDrawModeSet(nullptr, 0);
    arglTexmapModeSet(nullptr, 0);
    EXPECT_EQ(arglDrawModeGet(nullptr), -1);
    EXPECT_EQ(arglTexmapModeGet(nullptr), -1);
    arglCleanup(s);   // nothing made in GL yet: no context needed
    arglCleanup(nullptr);
}

// Each pixel of a 64 x 48 frame different: B = x * 4, G = y * 5, R = 100.
std::vector<ARUint8> testFrame()
{
    // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so nothing wraps in a byte, and a
    // shifted, mirrored or upside-down picture gives different colours.
    std::vector<ARUint8> image(64 * 48 * 3);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            ARUint8 *p = &image[(y * 64 + x) * 3];
            p[0] = static_cast<ARUint8>(x * 4);
            p[1] = static_cast<ARUint8>(y * 5);
            p[2] = 100;
        }
    return image;
}

ARParam smallParam(bool distorted)
{
    ARParam p;
    std::memset(&p, 0, sizeof(p));
    p.xsize = 64;
    p.ysize = 48;
    const double mat[3][4] = {{70, 0, 32, 0}, {0, 70, 24, 0}, {0, 0, 1, 0}};
    std::memcpy(p.mat, mat, sizeof(mat));
    // The first two factors are the distortion centre, the third its strength and the fourth a
    // scale. With strength 0 observed and ideal positions coincide, so compensation leaves the
    // picture as it is and can be compared pixel by pixel.
    p.dist_factor[0] = 32;
    p.dist_factor[1] = 24;
    p.dist_factor[2] = distorted ? 8000.0 : 0.0;
    p.dist_factor[3] = 1.0;
    return p;
}

class ArglDraw : public testing::Test {
protected:
    void SetUp() override
    {
        window = glHarnessCreateWindow(64, 48, "argl-test");
        ASSERT_GT(window, 0);
        settings = arglSetupForCurrentContext();
        ASSERT_NE(settings, nullptr);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        // The settings may own GL objects of this window's context, so they go before the window.
        // Google Test runs this even after a fatal failure in SetUp, when settings can still be
        // null; arglCleanup takes that.
        arglCleanup(settings);
        arDetectorModesReset();
        glHarnessDestroyWindow(window);
    }
    // Rows of the read back picture that differ from the frame (BGR vs RGB).
    int wrongPixels(const GlPixels &got, const std::vector<ARUint8> &frame, int rowStep = 1)
    {
        int wrong = 0;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                // With rowStep 2 the integer division sends y = 5 to row 4, so each even row is
                // expected twice; with 1 every row stands for itself.
                const ARUint8 *want = &frame[((y / rowStep * rowStep) * 64 + x) * 3];
                const unsigned char *rgb = got.at(x, y);
                if (rgb[0] != want[2] || rgb[1] != want[1] || rgb[2] != want[0]) wrong++;
            }
        return wrong;
    }
    int window = 0;
    ARGL_CONTEXT_SETTINGS_REF settings = nullptr;
};

TEST_F(ArglDraw, EveryModeShowsTheFrameTopRowUp)
{
    std::vector<ARUint8> frame = testFrame();
    ARParam p = smallParam(false);
    struct Mode {
        int draw, texmap, compensation, rowStep;
        const char *name;
    };
    static const Mode modes[] = {
        {AR_DRAW_BY_GL_DRAW_PIXELS, AR_DRAW_TEXTURE_FULL_IMAGE, 1, 1, "draw pixels"},
        {AR_DRAW_BY_TEXTURE_MAPPING, AR_DRAW_TEXTURE_FULL_IMAGE, 1, 1, "texture on the grid"},
        {AR_DRAW_BY_TEXTURE_MAPPING, AR_DRAW_TEXTURE_FULL_IMAGE, 0, 1, "texture, one quad"},
        {AR_DRAW_BY_TEXTURE_MAPPING, AR_DRAW_TEXTURE_HALF_IMAGE, 1, 2, "half texture: rows 0, 2, 4, ..."},
    };
    for (const Mode &mode : modes) {
        // Without the clear, a mode that draws nothing would pass on the picture left by the one
        // before it.
        glClear(GL_COLOR_BUFFER_BIT);
        arglDrawModeSet(settings, mode.draw);
        arglTexmapModeSet(settings, mode.texmap);
        arglDistortionCompensationSet(settings, mode.compensation);
        arglDispImage(frame.data(), &p, 1.0, settings);
        GlPixels got = glHarnessReadBack();
        EXPECT_EQ(wrongPixels(got, frame, mode.rowStep), 0) << mode.name;
    }
    glHarnessWritePng(glHarnessReadBack(), glHarnessOutputDir() + "/argl_half_texture.png");
}

// A frame of a numbered stream is uploaded once: drawn again with its serial
// the texture shows it as uploaded (the buffer may since hold other bytes);
// a new serial, the debug image or no serial uploads.
TEST_F(ArglDraw, AFrameIsUploadedOncePerSerial)
{
    std::vector<ARUint8> frame = testFrame(), inverted = testFrame();
    for (ARUint8 &v : inverted) v = static_cast<ARUint8>(255 - v);
    // All steps draw from this one buffer, so its address never changes and only the serial can
    // tell a new frame from an old one.
    std::vector<ARUint8> buffer(frame.size());
    ARParam p = smallParam(false);
    struct Step {
        long serial;
        bool debug;
        const std::vector<ARUint8> *bytes, *shown;
        const char *what;
    };
    // The steps build on each other. Step two hands over inverted bytes under serial 7 and must
    // still show the first upload. The debug step must not pass for serial 8, nor leave its
    // picture behind: the step after it repeats 8 and has to upload again. The last two share -1
    // and still both upload.
    const Step steps[] = {
        {7, false, &frame, &frame, "first upload"},
        {7, false, &inverted, &frame, "same serial: the texture as it was"},
        {8, false, &inverted, &inverted, "next serial"},
        {8, true, &inverted, &frame, "the debug image, same serial"},
        {8, false, &frame, &frame, "back to the frame"},
        {-1, false, &inverted, &inverted, "no serial"},
        {-1, false, &frame, &frame, "no serial again"},
    };
    // The debug image holds the plain frame while the debug step's buffer holds the inverted one,
    // so the picture shows which of them was drawn.
    ARUint8 *debug = arDebugImageBuffer(64 * 48 * 3);
    std::memcpy(debug, frame.data(), frame.size());
    for (int texmap : {AR_DRAW_TEXTURE_FULL_IMAGE, AR_DRAW_TEXTURE_HALF_IMAGE}) {
        arglTexmapModeSet(settings, texmap);   // another mode uploads afresh
        for (const Step &step : steps) {
            std::memcpy(buffer.data(), step.bytes->data(), buffer.size());
            arDebug = step.debug ? 1 : 0;
            glClear(GL_COLOR_BUFFER_BIT);
            arglDispImageFrame(buffer.data(), step.serial, &p, 1.0, settings);
            EXPECT_EQ(wrongPixels(glHarnessReadBack(), *step.shown, texmap == AR_DRAW_TEXTURE_HALF_IMAGE ? 2 : 1), 0)
                << step.what << ", texmap mode " << texmap;
        }
    }
}

TEST_F(ArglDraw, CompensationMovesThePictureToIdealPositions)
{
    ARParam p = smallParam(true);
    // One white pixel near the corner, where the lens moves it most.
    std::vector<ARUint8> frame(64 * 48 * 3, 0);
    // This pixel lies 26 columns left of and 19 rows above the centre (32, 24), about 32 pixels
    // away.
    const int ox = 6, oy = 5;
    std::memset(&frame[(oy * 64 + ox) * 3], 255, 3);
    double ix, iy;
    arParamObserv2Ideal(p.dist_factor, ox, oy, &ix, &iy);
    ASSERT_GT(std::hypot(ix - ox, iy - oy), 2.0);   // a shift the picture must show

    auto brightest = [](const GlPixels &got, double *x, double *y) {
        // Starting below 0 makes the first pixel count even in a black picture, so x and y get
        // set. Equal values keep the earliest pixel in row order.
        int best = -1;
        for (int v = 0; v < got.height; v++)
            for (int u = 0; u < got.width; u++) {
                int value = got.at(u, v)[0];
                if (value > best) {
                    best = value;
                    *x = u;
                    *y = v;
                }
            }
    };
    double x, y;
    arglDispImage(frame.data(), &p, 1.0, settings);
    brightest(glHarnessReadBack(), &x, &y);
    // The ideal position is fractional while the brightest pixel is whole, hence the tolerance of
    // one pixel.
    EXPECT_NEAR(x, ix, 1.0);
    EXPECT_NEAR(y, iy, 1.0);

    glClear(GL_COLOR_BUFFER_BIT);
    arglDrawModeSet(settings, AR_DRAW_BY_GL_DRAW_PIXELS);   // never compensated
    arglDispImage(frame.data(), &p, 1.0, settings);
    brightest(glHarnessReadBack(), &x, &y);
    EXPECT_EQ(x, ox);
    EXPECT_EQ(y, oy);
}

TEST_F(ArglDraw, DebugImageReplacesTheFrameAndNullDrawsNothing)
{
    std::vector<ARUint8> frame = testFrame();
    ARParam p = smallParam(false);
    arglDispImage(nullptr, &p, 1.0, settings);
    GlPixels got = glHarnessReadBack();
    for (int i = 0; i < 64 * 48 * 3; i++) ASSERT_EQ(got.rgb[i], 0);

    // This has to come before arDebugImageBuffer below, which provides the debug image. The valid
    // frame must not be drawn in its place.
    arDebug = 1;   // without arImage nothing is drawn either
    arglDispImage(frame.data(), &p, 1.0, settings);
    got = glHarnessReadBack();
    for (int i = 0; i < 64 * 48 * 3; i++) ASSERT_EQ(got.rgb[i], 0);

    ARUint8 *debug = arDebugImageBuffer(64 * 48 * 3);
    std::vector<ARUint8> other = testFrame();
    for (ARUint8 &v : other) v = static_cast<ARUint8>(255 - v);
    std::memcpy(debug, other.data(), other.size());
    arglDispImage(frame.data(), &p, 1.0, settings);
    EXPECT_EQ(wrongPixels(glHarnessReadBack(), other), 0);

    // Half processing: the debug image is a quarter of the frame, drawn twice as large.
    arImageProcMode = AR_IMAGE_PROC_IN_HALF;
    // Every second pixel of every second row is kept. The 32 * 24 * 3 = 2304 bytes fill only the
    // start of the debug buffer, which was asked for at full size.
    std::vector<ARUint8> quarter(32 * 24 * 3);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 32; x++) std::memcpy(&quarter[(y * 32 + x) * 3], &frame[(2 * y * 64 + 2 * x) * 3], 3);
    std::memcpy(debug, quarter.data(), quarter.size());
    for (int draw : {AR_DRAW_BY_GL_DRAW_PIXELS, AR_DRAW_BY_TEXTURE_MAPPING}) {
        arglDrawModeSet(settings, draw);
        glClear(GL_COLOR_BUFFER_BIT);
        arglDispImage(frame.data(), &p, 1.0, settings);
        got = glHarnessReadBack();
        int wrong = 0;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                // Each debug pixel covers a 2 x 2 block: window pixel (5, 7) shows debug pixel (2,
                // 3), which came from frame pixel (4, 6).
                const ARUint8 *want = &quarter[((y / 2) * 32 + x / 2) * 3];
                if (got.at(x, y)[0] != want[2] || got.at(x, y)[2] != want[0]) wrong++;
            }
        EXPECT_EQ(wrong, 0) << "draw mode " << draw;
    }
}

TEST_F(ArglDraw, LeavesTheCallersStateAsItWas)
{
    std::vector<ARUint8> frame = testFrame();
    // The distorted calibration, with compensation on by default, takes the texture mode through
    // the grid drawing too.
    ARParam p = smallParam(true);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The two matrices get different, recognisable contents, so one that is lost, swapped or left
    // multiplied shows up below: a translation lands in elements 12 to 14, a scale on the
    // diagonal.
    glTranslated(1, 2, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScaled(2, 2, 2);
    for (int draw : {AR_DRAW_BY_GL_DRAW_PIXELS, AR_DRAW_BY_TEXTURE_MAPPING}) {
        arglDrawModeSet(settings, draw);
        arglDispImage(frame.data(), &p, 1.0, settings);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint env = 0, matrixMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        EXPECT_EQ(env, GL_MODULATE);
        EXPECT_EQ(matrixMode, GL_MODELVIEW);
        GLdouble projection[16], modelview[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        EXPECT_EQ(projection[12], 1.0);
        EXPECT_EQ(projection[14], 3.0);
        EXPECT_EQ(modelview[0], 2.0);
        // Reading the error last covers the drawing and the state queries of this pass.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
