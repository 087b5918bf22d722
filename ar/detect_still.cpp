/*
 * Finds markers in a still image by running detection and acceptance on the full picture and on
 * successively halved copies, then merges the reads into one list in full-image pixels where an id
 * survives only once. The pose step goes back to each read in the pixels of the copy it came from
 * and picks among its candidate poses with all reads considered together. Both steps switch the
 * process-wide camera parameters to the copy at hand and leave them so on return.
 */
#include "ar/detect_still.h"

#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "ar/detect.h"
#include "ar/pose.h"
#include "ar/table_plane.h"

namespace {

const int CAMERA_W = 640, CAMERA_H = 480;
const int LEVEL_MAX = 6;

cv::Size copySize(int w, int h, int level)
{
    return cv::Size(std::max(1, w >> level), std::max(1, h >> level));
}

bool useCopyCamera(const ARParam &camera, cv::Size size)
{
    ARParam sized;
    return arParamChangeSize(&camera, size.width, size.height, &sized) == 0 && arInitCparam(&sized) == 0;
}

void scaleInfo(ARMarkerInfo &m, double s)
{
    // Area grows with the square of the scale and a line's constant term with the scale itself,
    // while its two direction coefficients stay: at s = 2 an area of 400 becomes 1600.
    m.area = (int)std::lround(m.area * s * s);
    for (int i = 0; i < 2; i++) m.pos[i] *= s;
    for (int k = 0; k < 4; k++) {
        m.vertex[k][0] *= s;
        m.vertex[k][1] *= s;
        m.line[k][2] *= s;
    }
}

bool inside(const ARMarkerInfo &m, const double p[2])
{
    for (int k = 0; k < 4; k++) {
        const double *a = m.vertex[k], *b = m.vertex[(k + 1) % 4];
        const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        if (cross < 0.0) return false;  // vertices run clockwise on screen
    }
    return true;
}

// A read of a smaller copy already covered by the larger ones: an identified
// square there, or any square when this one is unidentified.
bool covered(const std::vector<ARStillRead> &reads, size_t before, const ARStillRead &r)
{
    // An identified read inside a larger copy's unidentified square is kept, as the smaller copy
    // may name what the larger could not. Stopping at before keeps reads of the same copy from
    // hiding one another.
    for (size_t i = 0; i < before; i++)
        if ((reads[i].info.id >= 0 || r.info.id < 0) && inside(reads[i].info, r.info.pos)) return true;
    return false;
}

}  // namespace

int arDetectStill(const unsigned char *image, int w, int h, const ARParam &camera, int thresh,
                  std::vector<ARStillRead> &reads)
{
    reads.clear();
    const cv::Mat full(h, w, CV_8UC3, const_cast<unsigned char *>(image));
    cv::Mat copy;
    // A 4000 x 3000 image is read at 4000, 2000, 1000 and 500 px width; 500 x 375 is below the
    // camera's pixel count, so no fifth copy follows.
    for (int level = 0; level <= LEVEL_MAX; level++) {
        const cv::Size size = copySize(w, h, level);
        // Halve while the last copy was larger than the camera.
        if (level > 0 && (long)(w >> (level - 1)) * (h >> (level - 1)) <= (long)CAMERA_W * CAMERA_H) break;
        if (size.width < 16 || size.height < 16) break;
        if (level > 0) cv::resize(full, copy, size, 0, 0, cv::INTER_AREA);
        unsigned char *pixels = level > 0 ? copy.data : const_cast<unsigned char *>(image);
        if (!useCopyCamera(camera, size)) return -1;
        // Remembered markers hold positions in the previous copy's pixels; kept, they would be
        // lent or repeated at the wrong scale.
        arDetectMarkerReset();
        arAcceptMarkersReset();
        ARMarkerInfo *info;
        int count;
        if (arDetectMarker(pixels, thresh, &info, &count) < 0) return -1;
        ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
        arAcceptMarkers(pixels, info, count, checks);
        const size_t before = reads.size();
        const double s = (double)w / size.width;
        for (int i = 0; i < count; i++) {
            arUseRefinedCorners(checks[i], &info[i]);  // the pose on the border's fitted corners
            ARStillRead r;
            r.copyInfo = info[i];
            r.info = info[i];
            scaleInfo(r.info, s);
            r.check = checks[i];
            r.level = level;
            if (level == 0 || !covered(reads, before, r)) reads.push_back(r);
        }
    }
    // One read per id over all copies, the clearest on the copy it was read on.
    for (ARStillRead &r : reads) {
        if (r.info.id < 0) continue;
        const double clarity = arReadClarity(r.check, r.copyInfo.area);
        for (const ARStillRead &o : reads) {
            const double other = arReadClarity(o.check, o.copyInfo.area);
            // On equal clarity the earlier read, from the larger copy or the same one, wins, so
            // exactly one keeps the id.
            if (&o != &r && o.info.id == r.info.id && (other > clarity || (other == clarity && &o < &r))) {
                r.info.id = r.copyInfo.id = -1;
                r.check.verdict = AR_READ_DUPLICATE;
                break;
            }
        }
    }
    return 0;
}

// poses must arrive with an entry for every read and its width set. A read without a pose gets err
// -1 and its conv is left untouched.
void arStillPoses(const std::vector<ARStillRead> &reads, int w, int h, const ARParam &camera,
                  std::vector<ARStillPose> &poses)
{
    std::vector<ARPosePair> pairs(reads.size());
    std::vector<int> choice(reads.size(), 0);
    const double center[2] = {0.0, 0.0};
    for (size_t i = 0; i < reads.size(); i++) {
        ARPosePair &p = pairs[i];
        p.count = 0;
        if (reads[i].info.id < 0 || !useCopyCamera(camera, copySize(w, h, reads[i].level))) continue;
        p.count = arGetTransMatPair(&reads[i].copyInfo, center, poses[i].width, p.conv, p.err, p.edge);
    }
    double table[3];
    const bool onTable = arChoosePosesOnTable(pairs.data(), (int)pairs.size(), choice.data(), table);
    for (size_t i = 0; i < reads.size(); i++) {
        ARPosePair &p = pairs[i];
        // The loop above left the camera at the last identified read's size, so it is set again
        // for each read.
        if (p.count > 0 && onTable && useCopyCamera(camera, copySize(w, h, reads[i].level)))
            arSettleOnTable(&reads[i].copyInfo, center, poses[i].width, table, p.conv[choice[i]], &p.err[choice[i]]);
        poses[i].err = p.count > 0 ? p.err[choice[i]] : -1.0;
        if (p.count > 0) std::memcpy(poses[i].conv, p.conv[choice[i]], sizeof poses[i].conv);
    }
}
