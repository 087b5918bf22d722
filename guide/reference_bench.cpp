// The reference bench compared with where the markers lie.
//
// [SECTION] The layout cache
// [SECTION] Comparing one component
// [SECTION] Ghost list

#include "guide/reference_bench.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "guide/bench_parts.h"
#include "guide/guide_settings.h"
#include "markers/marker_table.h"
#include "optics/reference_layout.h"
#include "platform/paths.h"
#include "platform/translate.h"

const char LASER_MARKER_NEEDED[] = N_("The reference bench needs the laser marker in view");

//-----------------------------------------------------------------------------
// [SECTION] The layout cache
//-----------------------------------------------------------------------------

namespace {

// Components a section can lay out: what the scene maker puts on the table.
const int FIRST_GHOST_ELEMENT = MK_PBS;

// The last section read, so the file is read once per change, not per frame.
struct LayoutCache {
    // No valid method is -1, so a fresh cache can't match and the first request reads the file.
    int method = -1;
    const char *layoutPath = nullptr;   // referenceLayoutPath the mapped path was made from
    std::string path;
    long long modified = -1;
    long long size = -1;
    OpticalElement element[ELEMENT_COUNT];
};
LayoutCache gLayout;

// On failure the outputs stay as the caller set them.
bool fileStamp(const std::string &path, long long &modified, long long &size)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    // Nanoseconds, so that two saves within the same second can still be told apart.
    modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = static_cast<long long>(st.st_size);
    return true;
}

// The result points into the cache, and a later call for another method overwrites it.
const OpticalElement *layoutSection(int method)
{
    // Mapped once per layout path: nothing is allocated while the file stays.
    bool samePath = gLayout.layoutPath == referenceLayoutPath;
    // Compares the pointers, not the text: the path is mapped again when referenceLayoutPath
    // points elsewhere.
    if (!samePath) {
        gLayout.layoutPath = referenceLayoutPath;
        gLayout.path = findPath(referenceLayoutPath);
    }
    long long modified = -1, size = -1;
    // A missing file keeps the stamp -1, -1, which is cached like any other; loading is tried
    // again once the file appears.
    fileStamp(gLayout.path, modified, size);
    if (samePath && gLayout.method == method && gLayout.modified == modified && gLayout.size == size)
        return gLayout.element;
    // The layout reader fills the element table; the bench of this frame is
    // put back at once.
    static OpticalElement saved[ELEMENT_COUNT];
    std::memcpy(saved, elementTable, sizeof saved);
    loadReferenceLayout(method);
    std::memcpy(gLayout.element, elementTable, sizeof gLayout.element);
    std::memcpy(elementTable, saved, sizeof saved);
    gLayout.method = method;
    gLayout.modified = modified;
    gLayout.size = size;
    return gLayout.element;
}

//-----------------------------------------------------------------------------
// [SECTION] Comparing one component
//-----------------------------------------------------------------------------

double wrapDegrees(double a)
{
    a = std::fmod(a, 360.0);
    if (a > 180)
        a -= 360;
    else if (a <= -180)
        a += 360;
    return a;
}

void compareOne(const OpticalElement &laidOut, int element, bool laserSeen, Ghost &g)
{
    g.element = element;
    g.x = laidOut.x;
    g.y = laidOut.y;
    g.z = laidOut.z;
    g.angle = laidOut.angle;
    const CObject &marker = gMarkerObjects[element];
    g.seen = laserSeen && marker.m_visible != 0;
    g.nowX = g.nowY = g.nowAngle = 0;
    g.distance = 0;
    g.angleError = 0;
    g.inPlace = false;
    if (g.seen) {
        g.nowX = marker.m_laserRel.x;
        g.nowY = marker.m_laserRel.y;
        g.nowAngle = marker.m_laserRel.meanAngle;
        g.distance = std::hypot(g.x - g.nowX, g.y - g.nowY);
        g.angleError = wrapDegrees(g.nowAngle - g.angle);
        g.inPlace = g.distance <= GHOST_DISTANCE_TOLERANCE && std::fabs(g.angleError) <= GHOST_ANGLE_TOLERANCE;
    }
    formatGhostLabel(g, false, g.label, sizeof g.label);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Ghost list
//-----------------------------------------------------------------------------

void formatGhostLabel(const Ghost &g, bool translated, char *out, size_t size)
{
    const char *name = translateIf(translated, benchParts[g.element].name);
    if (!g.seen)
        std::snprintf(out, size, translateIf(translated, N_("%s: not on the table")), name);
    else
        std::snprintf(out, size, translateIf(translated, N_("%s: %.0f mm, %.0f\xC2\xB0")), name, g.distance,
                      std::fabs(g.angleError));
}

void compareWithReferenceBench(int method, GhostList &list)
{
    // Reset before the method is tested, so an unknown method leaves a valid empty list.
    list.method = -1;
    list.hasSection = false;
    list.laserSeen = gMarkerObjects[MK_LASER].m_visible != 0;
    list.count = 0;
    list.misplaced = 0;
    if (method < 0 || method > 2)
        return;
    list.method = method;
    const OpticalElement *section = layoutSection(method);
    for (int i = FIRST_GHOST_ELEMENT; i < ELEMENT_COUNT; i++) {
        const OpticalElement &e = section[i];
        // An entry at exactly (0, 0), the laser marker's own place, is taken as not laid out.
        if (e.x == 0.0 && e.y == 0.0)
            continue;
        Ghost &g = list.ghost[list.count++];
        compareOne(e, i, list.laserSeen, g);
        // Counts components that aren't seen as well as those out of tolerance.
        if (!g.inPlace)
            list.misplaced++;
    }
    list.hasSection = list.count > 0;
}

// Drops the cached section, so the next comparison maps the path and reads the layout anew even if
// the file is unchanged.
void resetReferenceBench()
{
    gLayout = LayoutCache();
}
