// The checks of the chosen hologram method and the console report.
//
// [SECTION] check sets
// [SECTION] report texts - in table order: method, check, {passing, advice}
// [SECTION] evaluation and report
// [SECTION] the master's image point

#include "evaluation/setup_evaluation.h"
#include "platform/translate.h"

#include <cmath>
#include <cstdio>

#include "evaluation/fringes.h"
#include "evaluation/laser_wavelength.h"
#include "optics/angles.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] check sets
//-----------------------------------------------------------------------------

// A check set only raises the flags that pass; the trace reset cleared them.

void passIf(bool &flag, bool condition)
{
    if (condition)
        flag = true;
}

// Reads the incidences, distance and path difference that evaluateSetup has just worked out, so it
// must run after them.
void checkDenisyuk(HologramSetup &s)
{
    // Without the sign, light from either side of the normal qualifies. 120 to 150 degrees means
    // the far side of the plate, 30 to 60 off its normal: 180 - 135 = 45. The limits themselves
    // fail.
    const double reference = std::fabs(s.referenceIncidence);
    passIf(s.checkOk[0], 120 < reference && reference < 150);
    passIf(s.checkOk[1], -15 < s.objectIncidence && s.objectIncidence < 15);
    passIf(s.checkOk[2], s.plateObjectDistance < 100);
    passIf(s.checkOk[3], s.pathDifference < 100);
}

void checkFresnel(HologramSetup &s)
{
    // The common factors cancel, leaving reference / (0.1 x object): equal beam intensities give
    // 10. The ratio is stored but none of the four flags here depends on it.
    s.beamRatio = (s.referenceBeam.intensity * 500 * 10 * 0.8) /
                  (s.objectBeam.intensity * 500 * 10 * 0.8 * 0.1);
    // The same 30 to 60 degrees off the normal as for Denisyuk, but measured on the side the plate
    // faces.
    const double reference = std::fabs(s.referenceIncidence);
    passIf(s.checkOk[0], 30 < reference && reference < 60);
    passIf(s.checkOk[1], -15 < s.objectIncidence && s.objectIncidence < 15);
    // 500 mm here although the advice names 100 mm.
    passIf(s.checkOk[2], s.plateObjectDistance < 500);
    passIf(s.checkOk[3], s.pathDifference < 100);
}

// The master hologram (the object element) is lit by the object beam; its
// reconstructed image becomes the plate the second hologram is recorded from.
void reconstructMasterImage(HologramSetup &s)
{
    // Copied first because the plate's own coordinates are overwritten below.
    const double platePosition[3] = {s.plate.x, s.plate.y, s.plate.z};
    double p[3];
    reconstructImagePoint(platePosition, s.plate.angle, s.referenceBeam.direction, p);
    // Shifts the image point by the offset from object to plate: with p 10, plate 100 and object
    // 40 the plate lands at 70. Each line reads the old coordinate it replaces, so running this
    // again on the same set-up would shift the plate again.
    s.plate.x = p[0] + s.plate.x - s.object.x;
    s.plate.y = p[1] + s.plate.y - s.object.y;
    s.plate.z = p[2] + s.plate.z - s.object.z;
    s.plate.angle = masterFringes.imageAngle - 180;
    // The image takes the plate's values after the move, so the two coincide.
    s.image.x = s.plate.x;
    s.image.y = s.plate.y;
    s.image.z = s.plate.z;
    s.image.angle = s.plate.angle;
}

// Works at the object element rather than the plate and replaces the incidences evaluateSetup
// stored. The distance, path lengths and irradiances keep the values computed before the plate is
// moved.
void checkTransfer(HologramSetup &s)
{
    // With both spacings zero there is no master to replay: the first flag stays as it was and the
    // plate is not moved.
    if (masterFringes.leftDiffractionAngle != 0 || masterFringes.rightDiffractionAngle != 0) {
        const double x = relativeAngle(s.object.angle, s.objectBeam.direction) - masterFringes.reproductionAngle;
        // A window of 15 degrees around half a turn, taken without sign because the difference of
        // two angles can come out near +180 or -180: -130 - 45 = -175 passes just as 175 does.
        if (165 < std::fabs(x) && std::fabs(x) < 195) {
            s.checkOk[0] = true;
            reconstructMasterImage(s);
        }
    }

    // Depends only on the object element and its beam, which reconstructMasterImage leaves alone,
    // so the angle is the same whether or not the plate has moved.
    const double d = relativeAngle(s.object.angle, s.objectBeam.direction);
    s.objectIncidence = d;
    s.referenceIncidence = d;
    passIf(s.checkOk[1], d > -125 || d < -145);

    // Object over reference here, the inverse of the Fresnel ratio. After cancelling it is object
    // / (0.3 x reference): equal intensities give 3.33 and pass, and the window of 2.5 to 3.5
    // admits intensity ratios between 0.75 and 1.05.
    const double r = (s.objectBeam.intensity * 500 * 10 * 0.8) /
                     (s.referenceBeam.intensity * 500 * 10 * 0.8 * 0.3);
    s.beamRatio = r;
    passIf(s.checkOk[2], 2.5 < r && r < 3.5);

    passIf(s.checkOk[3], std::fabs(s.objectPathLength - s.referencePathLength) - 150 < 100);
}

//-----------------------------------------------------------------------------
// [SECTION] report texts
//-----------------------------------------------------------------------------

// In table order: method, check, {passing, advice}. The panel's "Next:" line
// shows an advice in the window's language.

const char *const ADVICE[3][4][2] = {
    {
        {"incident angle of reference beam\n:OK\n",
         N_("incident angle of reference beam\n:Please set within 45±15 degrees.\n")},
        {"incident angle of object beam\n:OK\n",
         N_("incident angle of object beam\n:Please set within 0±15 degrees.\n")},
        {"distance between a hologram and an object\n:OK\n",
         N_("distance between a hologram and an object\n:Please set within 100 mm.\n")},
        {"optical path difference between a reference beam and an object beam\n:OK\n",
         N_("optical path difference between a reference beam and an object beam\n:Please set within 50 mm.\n")},
    },
    {
        {"incident angle of reference beam\n:OK\n",
         N_("incident angle of reference beam\n:Please set within 45±15 degrees\n")},
        {"incident angle of object beam\n:OK\n",
         N_("incident angle of object beam\n:Please set within 0±15 degrees.\n")},
        {"distance between a hologram and an object\n:OK\n",
         N_("distance between a hologram and an object\n:Please set within 100 mm.\n")},
        {"optical path difference between a reference beam and an object beam\n:OK\n",
         N_("optical path difference between a reference beam and an object beam\n:Please set within 100 mm.\n")},
    },
    {
        {"incident angle of reproduction beam\n:OK\n",
         N_("incident angle of reproduction beam\n:Please set within 45±15 degrees.\n")},
        {"incident angle of reference beam\n:OK\n",
         N_("incident angle of reference beam\n:Please set within -135±15 degrees.\n")},
        {"the power ratio of the reconstructed beam and the reference beam\n:OK\n",
         N_("the power ratio of the reconstructed beam and the reference beam\n:Please set power ratio about 1:3 (reconstructed : reference).\n")},
        {"optical path difference between the reconstructed beam and the reference beam\n:OK\n",
         N_("optical path difference between the reconstructed beam and the reference beam\n:Please set within 50 mm.\n")},
    },
};

// The report's closing line per method.
const char *const METHOD_LINE[3] = {
    "The optical setup for Denisyuk Hologram\n",
    "The optical setup for Fresnel Hologram\n",
    "The optical setup for Transfer Hologram\n",
};

// The report's rules: the long one frames the measured values, the short one the verdict.
const char LONG_RULE[] = "==============================================================================\n";
const char SHORT_RULE[] = "=============================================\n";

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] evaluation and report
//-----------------------------------------------------------------------------

const char *checkAdvice(int method, int check, bool ok)
{
    // Keeps both indices inside ADVICE; anything else yields an empty text rather than a null
    // pointer, so the result can be used as a string directly.
    if (method < 0 || method > 2 || check < 0 || check > 3)
        return "";
    return ADVICE[method][check][ok ? 0 : 1];
}

// Turns a finished trace into the measured values, then lets the method's check set judge them.
// Call it once per trace: the object path is extended in place, so a second call would add the
// plate distance again, and flags raised earlier would still stand.
bool evaluateSetup()
{
    HologramSetup &s = hologramSetup;
    s.referenceIncidence = relativeAngle(s.plate.angle, s.referenceBeam.direction);
    s.referenceCaliber = s.referenceBeam.width;

    const double dx = s.object.x - s.plate.x;
    const double dy = s.object.y - s.plate.y;
    // One wrap only, and the plate's angle as it stands.
    s.objectIncidence = directionAngle(dx, dy) - s.plate.angle - 180;
    // Example: a direction of 10 degrees with the plate at 200 gives -370, which becomes -10 and
    // lies within the 15 degree limit.
    if (s.objectIncidence < -180)
        s.objectIncidence += 360;
    // Measured in the x, y plane; a difference in z does not count.
    s.plateObjectDistance = std::sqrt(dx * dx + dy * dy);
    // The trace measured the object path up to the object; the light goes on
    // from there to the plate.
    s.objectPathLength = s.objectPathLength + s.plateObjectDistance;

    // The object light carries an extra factor of 0.1: at intensity 1 it gives 400 where the
    // reference gives 4000. computeExposureOutcome multiplies the sum of both by the seconds to
    // get the dose.
    s.objectIrradiance = s.objectBeam.intensity * 0.1 * 500 * 10 * 0.8;
    s.referenceIrradiance = s.referenceBeam.intensity * 500 * 10 * 0.8;
    // Has to follow the extension of the object path: 950 traced plus 80 to the plate against a
    // reference of 1000 gives 30, not -50.
    s.pathDifference = s.objectPathLength - s.referencePathLength;

    switch (hologramMethod) {
    case 0:
        checkDenisyuk(s);
        break;
    case 1:
        checkFresnel(s);
        break;
    case 2:
        checkTransfer(s);
        break;
    default:
        // A method without a check set leaves the ready flag as it was.
        return s.readyToExpose;
    }
    s.readyToExpose = s.checkOk[0] && s.checkOk[1] && s.checkOk[2] && s.checkOk[3];
    return s.readyToExpose;
}

// Prints what evaluateSetup left in hologramSetup and computes nothing itself, so the evaluation
// has to come first.
void printSetupReport()
{
    const HologramSetup &s = hologramSetup;
    if (!s.reportEnabled)
        return;
    std::printf("%s", LONG_RULE);
    std::printf("incident angle of reference beam                                     :%.1fdeg\n", s.referenceIncidence);
    std::printf("incident angle of object beam                                        :%.1fdeg\n", s.objectIncidence);
    std::printf("optical path length of reference beam                                :%.1fmm\n", s.referencePathLength);
    std::printf("optical path length of object beam                                   :%.1fmm\n", s.objectPathLength);
    std::printf("distance between a hologram and an object                            :%.1fmm\n", s.plateObjectDistance);
    std::printf("optical path difference between a reference beam and an object beam  :%.1fmm\n", s.pathDifference);
    std::printf("%s", LONG_RULE);
    // The method indexes both text tables. Outside 0 to 2 the report still gives the measured
    // values and the verdict, without the checks between them.
    if (hologramMethod >= 0 && hologramMethod <= 2) {
        for (int i = 0; i < 4; i++)
            std::printf("%s", ADVICE[hologramMethod][i][s.checkOk[i] ? 0 : 1]);
        std::printf("%s", METHOD_LINE[hologramMethod]);
    }
    std::printf("%s", SHORT_RULE);
    std::printf("%s", s.readyToExpose ? "Ready to expose!!\n" : "Not ready to expose.\n");
    std::printf("%s", SHORT_RULE);
}

//-----------------------------------------------------------------------------
// [SECTION] the master's image point
//-----------------------------------------------------------------------------

void reconstructImagePoint(const double position[3], double facingAngle, const double direction[3],
                           double point[3])
{
    // Draws a line from each plate edge in the direction its master fringe spacing gives and
    // returns where the two cross. Besides its arguments it depends on masterFringes and the laser
    // colour.
    const double lambda = laserWavelength();
    // The edges lie along facingAngle, so a quarter turn back gives the plate's normal. For
    // facingAngle 90 the normal runs along x and the edges sit at y + 7 and y - 7.
    const double t = (facingAngle - 90) * RAD_PER_DEG;
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double dx = direction[0];
    const double dy = direction[1];
    // Signed angle from the normal to the beam, from their cross and dot products; the direction
    // need not have unit length. With the normal along x, a beam of (1, 1) gives 45.
    const double phi = std::atan2(c * dy - s * dx, c * dx + s * dy) * DEG_PER_RAD;

    // Inverts spacing = lambda / (2 sin theta), both in nm: 630 nm light and a 630 nm spacing give
    // 30 degrees. The spacing must be at least half the wavelength, or asin has no result.
    const double alphaLeft = std::asin(lambda / (2 * masterFringes.leftDiffractionAngle)) * DEG_PER_RAD;
    // Still an angle from the normal: alpha 30 and phi 0 leave 8.4 degrees. Adding t below turns
    // it into a direction in the bench's plane.
    const double betaLeft = (38.4 - alphaLeft + phi) * RAD_PER_DEG;
    const double slopeLeft = std::sin(t + betaLeft) / std::cos(t + betaLeft);
    const double alphaRight = std::asin(lambda / (2 * masterFringes.rightDiffractionAngle)) * DEG_PER_RAD;
    const double betaRight = (38.4 - alphaRight + phi) * RAD_PER_DEG;
    const double slopeRight = std::sin(t + betaRight) / std::cos(t + betaRight);

    // The 7 mm must match the edges computeFringes uses, since each spacing belongs to its own
    // edge point.
    const double rightX = position[0] + 7 * std::cos((facingAngle + 180) * RAD_PER_DEG);
    const double rightY = position[1] + 7 * std::sin((facingAngle + 180) * RAD_PER_DEG);
    const double interceptRight = rightY - slopeRight * rightX;
    const double leftX = position[0] + 7 * std::cos(facingAngle * RAD_PER_DEG);
    const double leftY = position[1] + 7 * std::sin(facingAngle * RAD_PER_DEG);
    const double interceptLeft = leftY - slopeLeft * leftX;

    // Equates the two lines. Slopes 1 (right) and -1 (left) through (0, -7) and (0, 7) have
    // intercepts -7 and 7, so x = 14 / 2 = 7 and y = 0. The slopes must differ, as parallel lines
    // have no crossing.
    const double x = (interceptLeft - interceptRight) / (slopeRight - slopeLeft);
    point[0] = x;
    point[1] = slopeRight * x + interceptRight;
    point[2] = 0;
}
