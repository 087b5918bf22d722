#include "ar/detect.h"

#include <cmath>

#include "ar/detector_modes.h"
#include "ar/label.h"
#include "ar/match.h"
#include "ar/param.h"
#include "ar/rounded_square.h"
#include "ar/square.h"

namespace {

const double CONFIDENCE_MIN = 0.5;
const double CONFIDENT = 0.9;  // no second sample above this
const int HISTORY_AGE_MAX = 4;  // an entry reaching this age is forgotten

struct Square {
    int area;
    double pos[2];
    int count;       // contour points
    int corner[5];   // contour indices
    bool removed;
};

// Contours are kept per square until the nested squares are gone.
Square gSquares[AR_SQUARE_MAX];
int gContourX[AR_SQUARE_MAX][AR_CHAIN_MAX];
int gContourY[AR_SQUARE_MAX][AR_CHAIN_MAX];
int gTraceX[AR_CHAIN_MAX], gTraceY[AR_CHAIN_MAX];

struct Remembered {
    ARMarkerInfo info;
    int age;
};
Remembered gHistory[AR_PATT_NUM_MAX];
int gHistoryCount = 0;

ARMarkerInfo gOutput[AR_SQUARE_MAX + AR_PATT_NUM_MAX];

// Collects the regions that pass the square test (at most AR_SQUARE_MAX).
int findSquares(const ARRegion *regions, int regionCount, int scale)
{
    int count = 0;
    for (int r = 0; r < regionCount && count < AR_SQUARE_MAX; r++) {
        const int n = arTraceContour(regions[r], gTraceX, gTraceY);
        if (n < 0) continue;
        Square &sq = gSquares[count];
        if (!arGetSquareCorners(gTraceX, gTraceY, n, regions[r].area, sq.corner) &&
            !arGetRoundedSquareCorners(gTraceX, gTraceY, n, regions[r].area, sq.corner))
            continue;
        sq.area = regions[r].area * scale * scale;
        sq.pos[0] = regions[r].pos[0] * scale;
        sq.pos[1] = regions[r].pos[1] * scale;
        sq.count = n;
        sq.removed = false;
        for (int i = 0; i < n; i++) {
            gContourX[count][i] = gTraceX[i];
            gContourY[count][i] = gTraceY[i];
        }
        count++;
    }
    return count;
}

// A square whose centre lies well inside a larger one (its pattern's ink, or
// an inner edge) goes; of two equal ones the earlier.
void removeNested(int count)
{
    for (int i = 0; i < count; i++) {
        for (int j = i + 1; j < count; j++) {
            if (gSquares[i].removed || gSquares[j].removed) continue;
            const double dx = gSquares[i].pos[0] - gSquares[j].pos[0];
            const double dy = gSquares[i].pos[1] - gSquares[j].pos[1];
            const int larger = gSquares[i].area > gSquares[j].area ? gSquares[i].area : gSquares[j].area;
            if (dx * dx + dy * dy < larger / 4) {
                if (gSquares[i].area > gSquares[j].area)
                    gSquares[j].removed = true;
                else
                    gSquares[i].removed = true;
            }
        }
    }
}

// The history's test for "the same marker": similar area, nearby centroid.
// Returns the closeness (smaller is closer) or a negative value for no match.
double closeness(const ARMarkerInfo &past, const ARMarkerInfo &now)
{
    const double ratio = (double)past.area / (double)now.area;
    if (ratio < 0.7 || ratio > 1.43) return -1.0;
    const double dx = past.pos[0] - now.pos[0], dy = past.pos[1] - now.pos[1];
    const double d = (dx * dx + dy * dy) / (double)now.area;
    return d < 0.5 ? d : -1.0;
}

// Step 8: a remembered marker hands its id, cf and (turned) dir to the closest
// current square that matches it less well.
void mergeHistory(ARMarkerInfo *out, int count)
{
    for (int h = 0; h < gHistoryCount; h++) {
        const ARMarkerInfo &past = gHistory[h].info;
        int best = -1;
        double bestD = 0.0;
        for (int c = 0; c < count; c++) {
            const double d = closeness(past, out[c]);
            if (d >= 0.0 && (best < 0 || d < bestD)) {
                best = c;
                bestD = d;
            }
        }
        if (best < 0 || out[best].cf >= past.cf) continue;
        ARMarkerInfo &now = out[best];
        int turn = 0;
        double turnD = 0.0;
        for (int j = 0; j < 4; j++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++) {
                const double dx = past.vertex[k][0] - now.vertex[(j + k) % 4][0];
                const double dy = past.vertex[k][1] - now.vertex[(j + k) % 4][1];
                sum += dx * dx + dy * dy;
            }
            if (j == 0 || sum < turnD) {
                turn = j;
                turnD = sum;
            }
        }
        now.cf = past.cf;
        now.id = past.id;
        now.dir = (past.dir - turn + 4) % 4;
    }
}

// Steps 10 and 11: age the history, remember this frame's identified
// markers, and append the remembered ones missing from this frame.
int updateHistory(ARMarkerInfo *out, int count)
{
    int kept = 0;
    for (int h = 0; h < gHistoryCount; h++) {
        if (++gHistory[h].age >= HISTORY_AGE_MAX) continue;
        gHistory[kept++] = gHistory[h];
    }
    gHistoryCount = kept;
    for (int c = 0; c < count; c++) {
        if (out[c].id < 0) continue;
        int h = 0;
        while (h < gHistoryCount && gHistory[h].info.id != out[c].id) h++;
        if (h == gHistoryCount) {
            if (gHistoryCount == AR_PATT_NUM_MAX) continue;
            gHistoryCount++;
        }
        gHistory[h].info = out[c];
        gHistory[h].age = 1;
    }
    int total = count;
    for (int h = 0; h < gHistoryCount; h++) {
        bool present = false;
        for (int c = 0; c < count && !present; c++) present = closeness(gHistory[h].info, out[c]) >= 0.0;
        if (!present) out[total++] = gHistory[h].info;
    }
    return total;
}

ARUint8 gCells[AR_SQUARE_MAX][AR_PATT_CELLS * 3];
int gSquareOf[AR_SQUARE_MAX];  // output entry -> square
int gIds[AR_SQUARE_MAX], gDirs[AR_SQUARE_MAX];
double gCfs[AR_SQUARE_MAX];

// Pattern matching of the frame's squares on their fitted corners, all at
// once; then, for squares not clearly matched, on the toolkit's own corners
// too (files from its pattern maker carry its sampler's offset), the better
// match counting. Drops squares that cannot be sampled; returns the count left.
int identify(const ARUint8 *image, int scale, ARMarkerInfo *out, int count)
{
    int kept = 0;
    for (int c = 0; c < count; c++) {
        double cx[4], cy[4];
        for (int i = 0; i < 4; i++)
            arParamIdeal2Observ(arParam.dist_factor, out[c].vertex[i][0], out[c].vertex[i][1], &cx[i], &cy[i]);
        if (arSamplePattern(image, cx, cy, 0, gCells[kept]) < 0) continue;
        out[kept] = out[c];
        gSquareOf[kept] = gSquareOf[c];
        kept++;
    }
    arMatchPatterns(gCells, kept, gIds, gDirs, gCfs);
    for (int c = 0; c < kept; c++) {
        ARMarkerInfo &info = out[c];
        info.id = gIds[c];
        info.dir = gDirs[c];
        info.cf = gCfs[c];
        if (info.cf >= CONFIDENT) continue;
        const Square &sq = gSquares[gSquareOf[c]];
        double cx[4], cy[4];
        for (int i = 0; i < 4; i++) {
            cx[i] = gContourX[gSquareOf[c]][sq.corner[i]] * scale;
            cy[i] = gContourY[gSquareOf[c]][sq.corner[i]] * scale;
        }
        ARUint8 cells[AR_PATT_CELLS * 3];
        if (arSamplePattern(image, cx, cy, 1, cells) < 0) continue;
        int id, dir;
        double cf;
        arMatchPattern(cells, &id, &dir, &cf);
        if (cf > info.cf) {
            info.id = id;
            info.dir = dir;
            info.cf = cf;
        }
    }
    return kept;
}

}  // namespace

int arDetectMarker(ARUint8 *image, int thresh, ARMarkerInfo **marker_info, int *marker_num)
{
    if (!image || !marker_info || !marker_num) return -1;
    const ARRegion *regions;
    const int regionCount = arLabeling(image, thresh, &regions);
    if (regionCount < 0) return -1;
    const int scale = arImageProcMode == AR_IMAGE_PROC_IN_HALF ? 2 : 1;

    const int squares = findSquares(regions, regionCount, scale);
    removeNested(squares);

    int count = 0;
    for (int s = 0; s < squares; s++) {
        const Square &sq = gSquares[s];
        if (sq.removed) continue;
        ARMarkerInfo &info = gOutput[count];
        if (!arFitSquareLines(image, gContourX[s], gContourY[s], sq.corner, scale, info.line, info.vertex)) continue;
        info.area = sq.area;
        info.pos[0] = sq.pos[0];
        info.pos[1] = sq.pos[1];
        gSquareOf[count] = s;
        count++;
    }
    count = identify(image, scale, gOutput, count);

    mergeHistory(gOutput, count);
    for (int c = 0; c < count; c++)
        if (gOutput[c].cf < CONFIDENCE_MIN) gOutput[c].id = -1;
    *marker_num = updateHistory(gOutput, count);
    *marker_info = gOutput;
    return 0;
}

void arDetectMarkerReset()
{
    gHistoryCount = 0;
}
