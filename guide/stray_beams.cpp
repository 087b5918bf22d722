// Where each beam ends, and the warnings of beams that leave the table.
//
// [SECTION] Edges and paths
// [SECTION] Beam ends and warnings

#include "guide/stray_beams.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "guide/bench_parts.h"
#include "platform/translate.h"

//-----------------------------------------------------------------------------
// [SECTION] Edges and paths
//-----------------------------------------------------------------------------

namespace {

bool inside(const double area[4], double x, double y)
{
    return x >= area[0] && x <= area[2] && y >= area[1] && y <= area[3];
}

// Point where the segment p -> q (p inside, q outside) crosses the area's edge.
void edgeCrossing(const double area[4], const double p[2], const double q[2], double out[2])
{
    // t is the fraction of the segment covered at the crossing; the smallest one wins because the
    // first edge met is the exit. With an area of 0..100 both ways, p (50, 50) and q (150, 250)
    // give 0.5 for x and 0.25 for y, so the exit is (75, 100).
    double t = 1.0;
    const double dx = q[0] - p[0];
    const double dy = q[1] - p[1];
    if (dx > 0 && q[0] > area[2])
        t = std::fmin(t, (area[2] - p[0]) / dx);
    if (dx < 0 && q[0] < area[0])
        t = std::fmin(t, (area[0] - p[0]) / dx);
    if (dy > 0 && q[1] > area[3])
        t = std::fmin(t, (area[3] - p[1]) / dy);
    if (dy < 0 && q[1] < area[1])
        t = std::fmin(t, (area[1] - p[1]) / dy);
    out[0] = p[0] + t * dx;
    out[1] = p[1] + t * dy;
}

bool endsHere(const BeamPath &path, int k)
{
    const int type = path.elementAt[k];
    if (!benchParts[type].endsBeam)
        return false;
    if (type != MK_SHIELDING_SLAB)
        return true;
    // A slab met along its face lets the beam go on; only a stopped trace ends on it.
    const double dx = path.state.position[0] - path.positionAt[k][0];
    const double dy = path.state.position[1] - path.positionAt[k][1];
    // The trace stopped at the slab when no vertex follows it and the head is less than 1 mm away.
    return k == path.vertexCount - 1 && dx * dx + dy * dy < 1.0;
}

// Same vertices and the same head: beam 1 went where beam 0 went.
bool samePath(const BeamPath &a, const BeamPath &b)
{
    if (a.vertexCount != b.vertexCount || a.state.position[0] != b.state.position[0] ||
        a.state.position[1] != b.state.position[1])
        return false;
    for (int k = 0; k < a.vertexCount; k++)
        if (a.elementAt[k] != b.elementAt[k] || a.positionAt[k][0] != b.positionAt[k][0] ||
            a.positionAt[k][1] != b.positionAt[k][1])
            return false;
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Beam ends and warnings
//-----------------------------------------------------------------------------

void findBeamEnd(int b, const double area[4], BeamEnd &end)
{
    const BeamPath &path = beamPaths[b];
    end.lastVertex = path.vertexCount > 0 ? path.vertexCount - 1 : 0;
    end.endElement = -1;
    end.leavesTable = false;
    end.pastElement = path.vertexCount > 0 ? path.elementAt[0] : MK_LASER;
    // One step past the vertices, so that the last segment, from the final vertex to the head, is
    // also tested against the edge. With no vertices the head itself becomes the end point.
    for (int k = 0; k <= path.vertexCount; k++) {
        // Point k is vertex k, or the head after the last vertex.
        const double *q = k < path.vertexCount ? path.positionAt[k] : path.state.position;
        if (k > 0) {
            const double *p = path.positionAt[k - 1];
            // Tested before the element at q: an ending element outside the area does not keep the
            // beam from leaving.
            if (inside(area, p[0], p[1]) && !inside(area, q[0], q[1])) {
                const double p2[2] = {p[0], p[1]};
                const double q2[2] = {q[0], q[1]};
                edgeCrossing(area, p2, q2, end.endPoint);
                end.lastVertex = k - 1;
                end.pastElement = path.elementAt[k - 1];
                end.leavesTable = true;
                return;
            }
        }
        if (k == path.vertexCount) {
            end.endPoint[0] = q[0];
            end.endPoint[1] = q[1];
            return;
        }
        if (k > 0 && endsHere(path, k)) {
            end.lastVertex = k;
            end.endElement = path.elementAt[k];
            end.endPoint[0] = q[0];
            end.endPoint[1] = q[1];
            return;
        }
    }
}

int findStrayBeams(const double area[4], char warnings[BEAM_COUNT][STRAY_WARNING_SIZE], bool translated)
{
    int count = 0;
    for (int b = 0; b < BEAM_COUNT; b++) {
        if (b > 0 && samePath(beamPaths[b], beamPaths[0]))
            continue;
        BeamEnd end;
        findBeamEnd(b, area, end);
        if (!end.leavesTable)
            continue;
        const char *past = end.pastElement == MK_LASER ? N_("the laser") : benchParts[end.pastElement].name;
        std::snprintf(warnings[count], STRAY_WARNING_SIZE,
                      translateIf(translated, N_("beam %d leaves the table past %s \xE2\x80\x94 place the shielding slab")),
                      b + 1, translateIf(translated, past));
        count++;
    }
    return count;
}
