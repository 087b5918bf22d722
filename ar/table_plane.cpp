/*
 * Settles which of a square's two poses to believe by letting the markers agree on one face
 * direction. Each pose is tried as a candidate, the normals near the best supported one are
 * averaged into the table's face, and each pair then picks its pose against that face. A separate
 * step refits a single marker with its face held to the table.
 */
#include "ar/table_plane.h"

#include <cmath>
#include <cstring>

#include "ar/pose.h"

namespace {

const double CHOOSE_COS = 0.940;  // cos 20 degrees
const double EDGE_RATIO = 4.0, EDGE_SLACK = 0.5;
const double SETTLE_SLACK = 0.25;  // px^2, mean per corner

void normalOf(const double conv[3][4], double n[3])
{
    for (int r = 0; r < 3; r++) n[r] = conv[r][2];
}

double dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The pose of pair p whose face is nearest direction c: its index, its cosine.
int nearest(const ARPosePair &p, const double c[3], double *cosine)
{
    int best = 0;
    *cosine = -2.0;
    for (int k = 0; k < p.count; k++) {
        double n[3];
        normalOf(p.conv[k], n);
        const double d = dot3(n, c);
        if (d > *cosine) *cosine = d, best = k;
    }
    return best;
}

}  // namespace

int arChoosePosesOnTable(const ARPosePair *pairs, int count, int *choice, double tableOut[3])
{
    for (int i = 0; i < count; i++) choice[i] = 0;
    // The face that most markers have a pose near; ties to the earlier.
    int support = 0;
    double table[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; i++)
        for (int k = 0; k < pairs[i].count; k++) {
            double c[3];
            normalOf(pairs[i].conv[k], c);
            int agree = 0;
            double sum[3] = {0.0, 0.0, 0.0};
            for (int j = 0; j < count; j++) {
                double cosine;
                const int m = nearest(pairs[j], c, &cosine);
                // A pair adds at most one pose, its nearest, and the candidate's own pair counts
                // too, so a lone marker reaches a support of 1 and claims no table.
                if (cosine < AR_TABLE_AGREE_COS) continue;
                agree++;
                double n[3];
                normalOf(pairs[j].conv[m], n);
                for (int r = 0; r < 3; r++) sum[r] += n[r];
            }
            if (agree > support) {
                support = agree;
                const double len = std::sqrt(dot3(sum, sum));
                for (int r = 0; r < 3; r++) table[r] = sum[r] / len;
            }
        }
    // By now choice is all 0, and tableOut stays unwritten.
    if (support < 2) return 0;
    arChooseOnFace(pairs, count, table, choice);
    if (tableOut)
        for (int r = 0; r < 3; r++) tableOut[r] = table[r];
    return 1;
}

void arChooseOnFace(const ARPosePair *pairs, int count, const double face[3], int *choice)
{
    for (int i = 0; i < count; i++) {
        const ARPosePair &p = pairs[i];
        choice[i] = 0;
        if (p.count < 2) continue;
        double n0[3], n1[3];
        normalOf(p.conv[0], n0);
        normalOf(p.conv[1], n1);
        const double c0 = dot3(n0, face), c1 = dot3(n1, face);
        // Pose 0 keeps ties. Pose 1 must lie within 20 degrees of the face without fitting its
        // edges much worse: edge[0] = 0.1 allows edge[1] up to 4 * 0.1 + 0.5 = 0.9.
        if (c1 > c0 && c1 >= CHOOSE_COS && p.edge[1] <= EDGE_RATIO * p.edge[0] + EDGE_SLACK) choice[i] = 1;
    }
}

int arSettleOnTable(const ARMarkerInfo *info, const double center[2], double width, const double table[3],
                    double conv[3][4], double *err, double offDegrees)
{
    double n[3];
    normalOf(conv, n);
    if (dot3(n, table) >= std::cos(offDegrees * M_PI / 180.0)) return 0;
    double on[3][4];
    const double e = arGetTransMatOnPlane(info, center, width, table, on);
    // A negative e counts as a failed fit. With *err = 0.3 a table fit up to 0.55 is taken; beyond
    // that conv and *err keep their values.
    if (e < 0.0 || e > *err + SETTLE_SLACK) return 0;
    std::memcpy(conv, on, sizeof on);
    *err = e;
    return 1;
}
