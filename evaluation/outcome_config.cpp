/*
 * Reads the exposure settings key by key into locals that start from the current
 * gExposureSettings, and counts each value that is present but unusable. The two dose limits are
 * judged against each other and stored as a pair. The three coherence lengths are taken together
 * or not at all.
 */
#include "evaluation/outcome_config.h"

#include "evaluation/outcome.h"
#include "platform/paths.h"
#include "platform/profile_numbers.h"

int loadExposureConfig(const char *path)
{
    const std::string mapped = mapPath(path);
    int refused = 0;
    double under = gExposureSettings.underBelow;
    double over = gExposureSettings.overAbove;
    int n = readProfileNumbers(mapped.c_str(), "Exposure", "UnderBelow", &under, 1);
    if (n >= 0 && !(n == 1 && under > 0)) {
        refused += refuseSetting("Exposure", "UnderBelow", "a fraction of the recommended exposure above 0");
        under = gExposureSettings.underBelow;
    }
    n = readProfileNumbers(mapped.c_str(), "Exposure", "OverAbove", &over, 1);
    if (n >= 0 && !(n == 1 && over > under)) {
        refused += refuseSetting("Exposure", "OverAbove", "a fraction of the recommended exposure above UnderBelow");
        over = gExposureSettings.overAbove;
    }
    // UnderBelow can pass its own test and still clash with the stored upper limit: 1.5 with no
    // OverAbove meets 1.4, so neither limit changes.
    if (over > under) {
        gExposureSettings.underBelow = under;
        gExposureSettings.overAbove = over;
    }
    double lengths[3];
    n = readProfileNumbers(mapped.c_str(), "Exposure", "CoherenceLength", lengths, 3);
    if (n == 3 && lengths[0] > 0 && lengths[1] > 0 && lengths[2] > 0) {
        for (int i = 0; i < 3; i++)
            gExposureSettings.coherenceLength[i] = lengths[i];
    } else if (n >= 0) {
        refused += refuseSetting("Exposure", "CoherenceLength", "three lengths in mm above 0 (red, green, blue)");
    }
    return refused;
}
