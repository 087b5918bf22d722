// Calibration from a live camera: views taken as the board is moved, shown as they come.
//
// [SECTION] The live state - video source, solving, the frame's annotations
// [SECTION] Window callbacks
// [SECTION] Running

#include "tools/calibrate/live_calibration.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "ar/util.h"
#include "video/video.h"
#include "platform/app_clock.h"

//-----------------------------------------------------------------------------
// [SECTION] The live state
//-----------------------------------------------------------------------------

namespace {

const double MIN_SHIFT = 25.0;   // px: a view this close to one taken is the same view
const long MIN_INTERVAL = 400;   // ms between two views taken on their own

// State shared by the GLUT callbacks, which take no user pointer. idle changes it for each frame,
// keyboard sets takeNext or solves, and display only reads it.
struct Live {
    Calibration *c = nullptr;
    const char *out = nullptr;
    int wanted = 0;
    int width = 0, height = 0;
    cv::Mat shown;                       // the annotated frame
    std::vector<cv::Point2f> corners;    // of the frame shown, empty when none found
    // Far enough in the past that the interval test passes for the first board: at clock 0 the
    // difference is already 1000000 ms.
    long lastTaken = -1000000;
    bool takeNext = false;
    int status = -1;                     // the exit status once solved or failed
};
Live gLive;

// "camera:N", "file:PATH", "synthetic:SCENE" as a video configuration.
std::string videoConfig(const std::string &source)
{
    // Splits at the first colon, so a path may hold more of them: "file:C:\a.avi" gives the value
    // "C:\a.avi". "synthetic" alone leaves out the scene element, and an unknown kind returns an
    // empty string.
    const size_t colon = source.find(':');
    const std::string kind = source.substr(0, colon), value = colon == std::string::npos ? "" : source.substr(colon + 1);
    std::string body;
    if (kind == "camera")
        body = "<source>camera</source><device>" + value + "</device>";
    else if (kind == "file")
        body = "<source>file</source><file>" + value + "</file>";
    else if (kind == "synthetic")
        body = "<source>synthetic</source>" + (value.empty() ? "" : "<scene>" + value + "</scene>");
    else
        return "";
    return "<?xml version=\"1.0\"?><video>" + body + "</video>";
}

// Runs from the Enter key or when the wanted number of views is reached. With too few views it
// leaves status at -1, so the session goes on; otherwise status becomes writeCalibration's result,
// 0 or 1.
void solveAndWrite()
{
    Calibration &c = *gLive.c;
    if (!solveCalibration(c)) {
        std::printf("calibrate: %zu views; at least 3 are needed\n", c.views.size());
        return;
    }
    std::printf("%zu views, reprojection error %.3f px, %.0f %% of the image covered\n", c.views.size(), c.rms,
                100.0 * coverage(c));
    gLive.status = writeCalibration(c, gLive.out);
}

void annotate(const cv::Mat &frame)
{
    const Calibration &c = *gLive.c;
    // Draws on a copy, so the video frame stays unmarked and display can use the picture after
    // this frame is gone.
    frame.copyTo(gLive.shown);
    if (!gLive.corners.empty())
        cv::drawChessboardCorners(gLive.shown, cv::Size(c.cols, c.rows), gLive.corners, true);
    // The coverage map at the lower right, a cell per part of the image.
    const int cell = 10, left = gLive.width - COVER_COLS * cell - 8, top = gLive.height - COVER_ROWS * cell - 8;
    // In a 640x480 frame the map starts at (552, 412): 80x60 pixels with a margin of 8. Cells are
    // drawn one pixel smaller than their pitch, which leaves a grid between them.
    for (int r = 0; r < COVER_ROWS; r++)
        for (int col = 0; col < COVER_COLS; col++)
            cv::rectangle(gLive.shown, cv::Rect(left + col * cell, top + r * cell, cell - 1, cell - 1),
                          c.covered[r][col] ? cv::Scalar(60, 200, 60) : cv::Scalar(70, 70, 70), cv::FILLED);
    char line[160];
    std::snprintf(line, sizeof line, "views %zu%s%s  coverage %.0f%%", c.views.size(),
                  gLive.wanted > 0 ? " of " : "", gLive.wanted > 0 ? std::to_string(gLive.wanted).c_str() : "",
                  100.0 * coverage(c));
    const cv::Scalar white(255, 255, 255), black(0, 0, 0);
    cv::rectangle(gLive.shown, cv::Rect(0, 0, gLive.width, 44), black, cv::FILLED);
    cv::putText(gLive.shown, line, cv::Point(8, 18), cv::FONT_HERSHEY_SIMPLEX, 0.5, white, 1, cv::LINE_AA);
    // rms turns from -1 to a value of 0 or more on solving, which switches the second line from
    // the key help to the result.
    if (c.rms >= 0)
        std::snprintf(line, sizeof line, "reprojection error %.3f px - written to %s", c.rms, gLive.out);
    else
        std::snprintf(line, sizeof line, "%s  space: take a view  enter: solve  esc: end",
                      gLive.corners.empty() ? "no board in view" : "board found");
    cv::putText(gLive.shown, line, cv::Point(8, 38), cv::FONT_HERSHEY_SIMPLEX, 0.5, white, 1, cv::LINE_AA);
}

//-----------------------------------------------------------------------------
// [SECTION] Window callbacks
//-----------------------------------------------------------------------------

void idle()
{
    ARUint8 *image = arVideoGetImage();
    // No frame is ready yet; the short sleep keeps the idle loop from spinning at full speed.
    if (!image) {
        arUtilSleep(2);
        return;
    }
    Calibration &c = *gLive.c;
    // Wraps the video buffer without copying it, so `frame` is valid only as long as that buffer
    // is.
    const cv::Mat frame(gLive.height, gLive.width, CV_8UC3, image);
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    findBoard(c, grey, gLive.corners);
    const long now = platform::clock();
    // A view is taken unasked only when both tests pass: 400 ms since the last one, and a mean
    // shift above 25 pixels from every stored view.
    const bool onItsOwn = now - gLive.lastTaken >= MIN_INTERVAL && isNewView(c, gLive.corners, MIN_SHIFT);
    // The space key bypasses both tests but still needs a board. Once solved (rms of 0 or more) no
    // views are added, so the views stay those that the result came from.
    if (!gLive.corners.empty() && c.rms < 0 && (gLive.takeNext || onItsOwn)) {
        addView(c, gLive.corners);
        gLive.lastTaken = now;
        std::printf("view %zu taken\n", c.views.size());
    }
    // Cleared whether or not a view was taken: the space key counts for one frame and does not
    // wait for a board to appear.
    gLive.takeNext = false;
    if (gLive.wanted > 0 && c.rms < 0 && static_cast<int>(c.views.size()) >= gLive.wanted)
        solveAndWrite();
    annotate(frame);
    glutPostRedisplay();
    // Only a run with a wanted number of views ends by itself; otherwise the window stays open
    // until Esc or until it is closed.
    if (gLive.wanted > 0 && gLive.status >= 0) {
        glutMainLoopEvent();  // the result is shown once
        glutLeaveMainLoop();
    }
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    if (!gLive.shown.empty()) {
        // Top row first: drawn downwards from the top-left corner.
        glRasterPos2f(-1.0f, 1.0f);
        glPixelZoom(1.0f, -1.0f);
        // Rows are packed at three bytes a pixel. With OpenGL's default alignment of 4, a width
        // such as 322 (966 bytes a row) would be read skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDrawPixels(gLive.width, gLive.height, GL_BGR, GL_UNSIGNED_BYTE, gLive.shown.data);
    }
    glutSwapBuffers();
}

void keyboard(unsigned char key, int, int)
{
    // 27 is Esc. Enter solves with the views taken so far, even when fewer than the wanted number.
    if (key == 27)
        glutLeaveMainLoop();
    else if (key == ' ')
        gLive.takeNext = true;
    else if (key == '\r' || key == '\n')
        solveAndWrite();
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Running
//-----------------------------------------------------------------------------

int runLiveCalibration(Calibration &c, const std::string &source, int viewsWanted, const char *out)
{
    // The source text is checked before any device is opened: a bad one returns 2, a video failure
    // returns 1.
    const std::string config = videoConfig(source);
    if (config.empty()) {
        std::fprintf(stderr, "calibrate: video source \"%s\": camera:N, file:PATH or synthetic:SCENE\n",
                     source.c_str());
        return 2;
    }
    if (arVideoOpen(config.c_str()) < 0 || arVideoInqSize(&gLive.width, &gLive.height) < 0 || arVideoCapStart() < 0)
        return 1;
    // Set before the main loop starts, since the callbacks go through gLive.c and addView divides
    // by the size.
    c.size = cv::Size(gLive.width, gLive.height);
    gLive.c = &c;
    gLive.out = out;
    gLive.wanted = viewsWanted;

    // GLUT gets a made-up argument list with just a program name; the array is writable because
    // argv is char *.
    int argc = 1;
    char name[] = "calibrate";
    char *argv[] = {name, nullptr};
    glutInit(&argc, argv);
    // By default freeglut exits the process when the window is closed; with this option
    // glutMainLoop returns, so the video is closed and the status reaches the caller.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(gLive.width, gLive.height);
    glutCreateWindow("Opticora calibration");
    glutDisplayFunc(display);
    glutKeyboardFunc(keyboard);
    glutIdleFunc(idle);
    glutMainLoop();
    arVideoClose();
    // Ending without a solution returns 1; after a solve it is the result of the last write.
    return gLive.status >= 0 ? gLive.status : (c.rms >= 0 ? 0 : 1);
}
