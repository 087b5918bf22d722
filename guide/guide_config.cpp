/*
 * Loads the pose filter's two constants and the table area from an INI file straight into their
 * globals. Each setting is checked on its own and stored only when valid, so one refused value
 * does not stop the others.
 */
#include "guide/guide_config.h"

#include "guide/guide_settings.h"
#include "markers/pose_filter.h"
#include "platform/paths.h"
#include "platform/profile_numbers.h"

const char *guideConfigPath = "G:\\Opticora.ini";

int loadGuideConfig(const char *path)
{
    const std::string mapped = mapPath(path);
    int refused = 0;
    double v = 0;
    int n = readProfileNumbers(mapped.c_str(), "SteadyPoses", "MinCutoff", &v, 1);
    // The count comes first because v still holds an earlier value when nothing was read; a
    // negative count passes without a refusal.
    if (n == 1 && v > 0)
        gPoseMinCutoff = v;
    else if (n >= 0)
        refused += refuseSetting("SteadyPoses", "MinCutoff", "a number of Hz above 0");
    n = readProfileNumbers(mapped.c_str(), "SteadyPoses", "Beta", &v, 1);
    if (n == 1 && v >= 0)
        gPoseBeta = v;
    else if (n >= 0)
        refused += refuseSetting("SteadyPoses", "Beta", "a number of s/mm, 0 or more");
    double area[4];
    n = readProfileNumbers(mapped.c_str(), "Table", "Area", area, 4);
    if (n == 4 && area[0] < area[2] && area[1] < area[3]) {
        for (int i = 0; i < 4; i++)
            gTableArea[i] = area[i];
    } else if (n >= 0) {
        refused += refuseSetting("Table", "Area", "four numbers x0 y0 x1 y1 (mm) with x0 < x1 and y0 < y1");
    }
    return refused;
}
