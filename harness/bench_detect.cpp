/*
 * Runs one BGR frame through three independent measurements: marker detection with pose
 * estimation, ArUco's detector, and a bare grey, threshold and labelling pass. Each keeps working
 * storage in function statics, so none of them may run on two threads at once.
 */
#include "harness/bench_detect.h"

#include <opencv2/imgproc.hpp>
#ifdef OPTICORA_HAVE_ARUCO
#include <opencv2/aruco.hpp>
#endif

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/pose.h"

int benchDetectAndPose(unsigned char *bgr, ARMarkerInfo **info, double poses[][3][4], double *errors)
{
    arDetectMarkerReset();
    int count = 0;
    arAcceptMarkersReset();
    if (arDetectMarker(bgr, 100, info, &count) < 0) return -1;
    static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    arAcceptMarkers(bgr, *info, count, checks);
    const double center[2] = {0.0, 0.0};
    // poses and errors are written at the detection's index, so both need room for count entries.
    // A detection with id < 0 gets error -1 and its pose is left unwritten.
    for (int i = 0; i < count; i++) {
        ARMarkerInfo &m = (*info)[i];
        arUseRefinedCorners(checks[i], &m);
        // Widths as printed: 29.3 mm, the reset marker (id 9) 80 mm.
        errors[i] = m.id >= 0 ? arGetTransMat(&m, center, m.id == 9 ? 80.0 : 29.3, poses[i]) : -1.0;
    }
    return count;
}

int benchAruco(const unsigned char *bgr, int w, int h)
{
#ifdef OPTICORA_HAVE_ARUCO
    static const cv::Ptr<cv::aruco::Dictionary> dict = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_4X4_50);
    static const cv::Ptr<cv::aruco::DetectorParameters> params = cv::aruco::DetectorParameters::create();
    static std::vector<std::vector<cv::Point2f>> corners;
    static std::vector<int> ids;
    const cv::Mat image(h, w, CV_8UC3, const_cast<unsigned char *>(bgr));
    cv::aruco::detectMarkers(image, dict, corners, ids, params);
    return (int)ids.size();
#else
    (void)bgr;
    (void)w;
    (void)h;
    return -1;
#endif
}

int benchFloor(const unsigned char *bgr, int w, int h)
{
    static cv::Mat grey, binary, labels;
    const cv::Mat image(h, w, CV_8UC3, const_cast<unsigned char *>(bgr));
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    // Inverted, so levels of 100 and below become foreground. The background counts as a component
    // too: a frame with no dark pixel returns 1.
    cv::threshold(grey, binary, 100, 255, cv::THRESH_BINARY_INV);
    return cv::connectedComponents(binary, labels, 8, CV_32S);
}
