/*
 * Turns the geometry of a recording into a FringeRecord. computeFringes runs fringeSpacings first
 * and then adds the image angle, taken from the line between the two elements. Both records are
 * globals that outlive the exposure, so the Transfer check can later read masterFringes.
 */
#include "evaluation/fringes.h"

#include <cmath>
#include <initializer_list>

#include "evaluation/laser_wavelength.h"
#include "optics/angles.h"

FringeRecord masterFringes;
FringeRecord transferFringes;

// Angle of (x, y) in the frame of a plate facing a, in degrees.
static double angleInPlateFrame(double a, double x, double y)
{
    const double c = std::cos((a + 90) * RAD_PER_DEG);
    const double s = std::sin((a + 90) * RAD_PER_DEG);
    return std::atan2(c * y - s * x, c * x + s * y) * DEG_PER_RAD;
}

void fringeSpacings(FringeRecord &r, const OpticalElement &p, double a, const OpticalElement &q,
                    const double d[3])
{
    const double rel = relativeAngle(a, d);
    // Half a turn towards zero keeps an angle within ±180 inside that range: -135 becomes 45, and
    // 30 becomes -150.
    r.reproductionAngle = rel <= 0 ? rel + 180 : rel - 180;

    const double ux = p.x - q.x;
    const double uy = p.y - q.y;
    const double ex = 7 * std::cos(a * RAD_PER_DEG);
    const double ey = 7 * std::sin(a * RAD_PER_DEG);
    const double gammaLeft = angleInPlateFrame(a, ux + ex, uy + ey);
    const double gammaRight = angleInPlateFrame(a, ux - ex, uy - ey);
    const double rho = angleInPlateFrame(a, d[0], d[1]);

    const double k = 180 - r.reproductionAngle;
    const double lambda = laserWavelength();
    // With 630 nm and a sine of 0.5 the spacing is 630 nm; it grows without bound as the sine
    // nears zero and takes the sine's sign.
    r.leftDiffractionAngle = lambda / (2 * std::sin((k - gammaLeft + rho) * RAD_PER_DEG));
    r.rightDiffractionAngle = lambda / (2 * std::sin((k - gammaRight + rho) * RAD_PER_DEG));
}

void computeFringes(FringeRecord &r, const OpticalElement &p, double a, const OpticalElement &q,
                    double b, const double d[3])
{
    fringeSpacings(r, p, a, q, d);
    r.imageAngle = directionAngle(p.x - q.x, p.y - q.y) - b;
}

void clearFringeSpacings()
{
    for (FringeRecord *r : {&masterFringes, &transferFringes}) {
        r->imageAngle = 0;
        // checkTransfer takes two zero spacings to mean that there is no master to reconstruct.
        r->leftDiffractionAngle = 0;
        r->rightDiffractionAngle = 0;
    }
}

void resetFringes()
{
    masterFringes = FringeRecord{};
    transferFringes = FringeRecord{};
}
