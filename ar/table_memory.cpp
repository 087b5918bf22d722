// The table remembered across frames.
//
// [SECTION] Votes for the table's face
// [SECTION] Markers held off the table
// [SECTION] Kept per camera

#include "ar/table_memory.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ar/param.h"

namespace {

const int FACES = 8;  // the table, a still marker's mirror and strays of noise, with room to spare
// A marker's true face scatters by about a degree on noise (the top-down
// views' p90); its mirror moves away twice as fast as the line of sight turns.
const double MATCH_COS = 0.99756;  // cos 4 degrees
// Per learning frame: a half-life of 15 frames, half a second at 30 frames/s,
// so a marker slid for a second has left its mirror well behind.
const double FADE = 0.955;
// Votes a table needs: a lone marker's quarter of a second of even shares
// (about 4 frames of whole votes); several markers gather them in a frame.
const double CLAIM_VOTES = 4.0;
const double CLAIM_RATIO = 2.0;  // over any other face: a still marker's two poses tie
const double EVEN_SHARE = 1e-9;  // px^2: two exact fits share evenly
// A new view: the centre moved this far; a still square's jitters by tenths.
const double NEW_VIEW_PX = 2.0;
// A frame's table fit is clearly worse by more than 0.1 px^2: a square on the
// table fits both about alike (its own pose has two more freedoms), but a
// detector's corners can lie a few tenths of a pixel off on some patterns,
// which tilts a square's own pose by 10 degrees and costs the table's up to
// 0.04 px^2.
const double OFF_EXCESS = 0.1;  // px^2
// The share's smoothing: it passes a half within about 10 frames.
const double FIT_SMOOTHING = 1.0 / 15.0;

struct Face {
    double sum[3];  // vote-weighted faces; its direction is the face
    double votes;
};

Face gFaces[FACES];
// Per marker: the share of recent frames whose table fit was clearly worse,
// and where it showed its last new view.
double gWorse[TABLE_MEMORY_MARKERS];
int gViewed[TABLE_MEMORY_MARKERS];
double gViewAt[TABLE_MEMORY_MARKERS][2];
double gLearntMat[3][4];
int gLearntSize[2];
bool gHaveCamera = false;
char gView[512];

double dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void direction(const Face &f, double d[3])
{
    const double n = std::sqrt(dot3(f.sum, f.sum));
    for (int r = 0; r < 3; r++) d[r] = n > 0.0 ? f.sum[r] / n : 0.0;
}

void vote(const double face[3], double share)
{
    int best = -1, weakest = 0;
    double bestCos = MATCH_COS;
    for (int k = 0; k < FACES; k++) {
        if (gFaces[k].votes < gFaces[weakest].votes) weakest = k;
        if (gFaces[k].votes <= 0.0) continue;
        double d[3];
        direction(gFaces[k], d);
        const double c = dot3(d, face);
        if (c >= bestCos) bestCos = c, best = k;
    }
    if (best < 0) {
        best = weakest;
        gFaces[best] = Face{};
    }
    for (int r = 0; r < 3; r++) gFaces[best].sum[r] += share * face[r];
    gFaces[best].votes += share;
}

}  // namespace

// [SECTION] Votes for the table's face

void arTableMemoryLearn(const ARPosePair *pairs, int count)
{
    if (count <= 0) return;
    for (Face &f : gFaces) {
        f.votes *= FADE;
        for (double &s : f.sum) s *= FADE;
    }
    for (int i = 0; i < count; i++) {
        const ARPosePair &p = pairs[i];
        // The better edge fit takes the larger share, in proportion.
        const double e0 = p.count == 2 ? p.edge[0] + EVEN_SHARE : 0.0, e1 = p.count == 2 ? p.edge[1] + EVEN_SHARE : 1.0;
        const double share[2] = {e1 / (e0 + e1), e0 / (e0 + e1)};
        for (int k = 0; k < p.count && k < 2; k++) {
            const double face[3] = {p.conv[k][0][2], p.conv[k][1][2], p.conv[k][2][2]};
            vote(face, share[k]);
        }
    }
}

int arTableMemoryNewView(int marker, const double centre[2])
{
    if (marker < 0 || marker >= TABLE_MEMORY_MARKERS) return 0;
    double *at = gViewAt[marker];
    if (gViewed[marker] && std::hypot(centre[0] - at[0], centre[1] - at[1]) < NEW_VIEW_PX) return 0;
    gViewed[marker] = 1;
    at[0] = centre[0];
    at[1] = centre[1];
    return 1;
}

int arTableMemoryFace(double face[3])
{
    int best = 0;
    for (int k = 1; k < FACES; k++)
        if (gFaces[k].votes > gFaces[best].votes) best = k;
    if (gFaces[best].votes < CLAIM_VOTES) return 0;
    for (int k = 0; k < FACES; k++)
        if (k != best && gFaces[best].votes < CLAIM_RATIO * gFaces[k].votes) return 0;
    direction(gFaces[best], face);
    return 1;
}

// [SECTION] Markers held off the table

int arTableMemoryOffTable(int marker, const double ownFace[3], double ownFit, const double tableFace[3],
                          double tableFit)
{
    if (marker < 0 || marker >= TABLE_MEMORY_MARKERS) return 0;
    const double worse =
        dot3(ownFace, tableFace) < TABLE_MEMORY_OFF_COS && tableFit > ownFit + OFF_EXCESS ? 1.0 : 0.0;
    gWorse[marker] += FIT_SMOOTHING * (worse - gWorse[marker]);
    return gWorse[marker] > 0.5 ? 1 : 0;
}

// [SECTION] Kept per camera

int arTableMemoryCheckCamera(const char *view)
{
    const bool same = gHaveCamera && std::memcmp(gLearntMat, arParam.mat, sizeof gLearntMat) == 0 &&
                      gLearntSize[0] == arParam.xsize && gLearntSize[1] == arParam.ysize &&
                      std::strncmp(gView, view, sizeof gView) == 0;
    if (same) return 0;
    arTableMemoryForget();
    std::memcpy(gLearntMat, arParam.mat, sizeof gLearntMat);
    gLearntSize[0] = arParam.xsize;
    gLearntSize[1] = arParam.ysize;
    std::snprintf(gView, sizeof gView, "%s", view);
    gHaveCamera = true;
    return 1;
}

void arTableMemoryForget()
{
    std::memset(gFaces, 0, sizeof gFaces);
    std::memset(gWorse, 0, sizeof gWorse);
    std::memset(gViewed, 0, sizeof gViewed);
    std::memset(gViewAt, 0, sizeof gViewAt);
    std::memset(gLearntMat, 0, sizeof gLearntMat);
    gLearntSize[0] = gLearntSize[1] = 0;
    gView[0] = '\0';
    gHaveCamera = false;
}
