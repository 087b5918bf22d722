#include "optics/power_polarisation.h"

#include <cmath>

#include "optics/angles.h"

double wavePlateAngle[2] = {0, 0};
double polarizerAngle = 0;
double opticalPower = 0;

static const double PLATE_TOLERANCE = 10.0;  // degrees of misalignment within which wave plates and polariser act

// Meter reading for light of this intensity arriving at angle r (degrees) to
// the meter's facing, uW/cm2.
static double meterReading(double r, double intensity)
{
    return std::cos(r * RAD_PER_DEG) * intensity * 500 * 10 * 0.8;
}

void updateDialAngles()
{
    wavePlateAngle[0] = 0.5 * normaliseAngle(elementTable[MK_WAVE_PLATE_ANGLE_1].angle);
    wavePlateAngle[1] = 0.5 * normaliseAngle(elementTable[MK_WAVE_PLATE_ANGLE_2].angle);
    polarizerAngle = normaliseAngle(elementTable[MK_POLARIZER_ANGLE_1].angle);
}

static bool facesBeam(ElementType type, const BeamState &s)
{
    const double a = normaliseAngle(elementTable[type].angle);
    const double theta = directionAngle(s.direction[0], s.direction[1]);
    return a - PLATE_TOLERANCE < theta && theta < a + PLATE_TOLERANCE;
}

// A misaligned plate still costs the element loss.
int applyWavePlate(int b, ElementType type)
{
    BeamState &s = beamPaths[b].state;
    if (facesBeam(type, s))
        turnVector(s.polarisation, wavePlateAngle[type == MK_WAVE_PLATE_1 ? 0 : 1]);
    s.intensity *= ELEMENT_LOSS;
    return type;
}

// Transmission is |cos| of the angle to the axis (not its square); a
// misaligned polariser does nothing at all.
int applyPolariser(int b, ElementType type)
{
    BeamState &s = beamPaths[b].state;
    if (facesBeam(type, s)) {
        const double delta = polarizerAngle - directionAngle(s.polarisation[0], s.polarisation[1]);
        s.intensity *= std::fabs(std::cos(delta * RAD_PER_DEG)) * ELEMENT_LOSS;
        turnVector(s.polarisation, delta);
    }
    return type;
}

int readPowerMeter(int b, ElementType type)
{
    const BeamState &s = beamPaths[b].state;
    const double r = relativeAngle(elementTable[type].angle, s.direction);
    if (std::fabs(r) < 90)
        opticalPower = meterReading(r, s.intensity);
    return MK_POWER_METER;
}

// The meter's facing is the direction measured light must travel: here the
// direction from the object to the meter. One tenth of a direct reading.
void readObjectSidePower(int b)
{
    if (!isElementPlaced(MK_POWER_METER) || beamPassedElement(b, MK_POWER_METER))
        return;
    const OpticalElement &meter = elementTable[MK_POWER_METER];
    const OpticalElement &object = elementTable[MK_OBJECT];
    const double v[3] = {meter.x - object.x, meter.y - object.y, meter.z - object.z};
    const double r = relativeAngle(meter.angle, v);
    if (std::fabs(r) < 90)
        opticalPower = meterReading(r, beamPaths[b].state.intensity) * 0.1;
}

int polarisationVerdict()
{
    const double *objectP = hologramSetup.objectBeam.polarisation;
    const double *referenceP = hologramSetup.referenceBeam.polarisation;
    const double pObject = directionAngle(objectP[0], objectP[1]);
    const double pReference = directionAngle(referenceP[0], referenceP[1]);
    if (std::fabs(pObject - pReference) >= 30)
        return 2;
    if (pObject < 30 || pObject > 150)
        return 0;
    return 1;
}
