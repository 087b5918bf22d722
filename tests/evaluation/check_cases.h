#pragma once
// Values on both sides of every bound of the three check sets, and the
// setters that make one quantity of the record exactly such a value.

#include "evaluation/core_fixture.h"
#include "optics/hologram_setup.h"

namespace {

HologramSetup &setup = hologramSetup;

void placePlateAndObject(double px, double py, double ox, double oy)
{
    setup.plate.x = px;
    setup.plate.y = py;
    setup.object.x = ox;
    setup.object.y = oy;
    // As the trace stores them: when a beam reaches each.
    setup.plateReached = true;
    setup.objectReached = true;
}

// Each setter makes one quantity exactly the given value: straight +y
// directions and positions on one axis keep the angles free of rounding.
enum Quantity { REF_INCIDENCE, OBJ_INCIDENCE, DISTANCE, PATH_DIFFERENCE, TRANSFER_D, TRANSFER_INTENSITY, TRANSFER_PATH };

void setQuantity(Quantity q, double v)
{
    resetHologramSetup();  // the frame's reset, as before every evaluation
    setDirectionAngle(setup.referenceBeam.direction, 0);
    setDirectionAngle(setup.objectBeam.direction, 0);
    setup.referenceBeam.intensity = 1;
    setup.objectBeam.intensity = 1;
    placePlateAndObject(100, 200, 100, 200);
    switch (q) {
    case REF_INCIDENCE:
        setup.plate.angle = -v;  // relativeAngle(-v, +y) = v
        break;
    case OBJ_INCIDENCE:
        placePlateAndObject(100, 200, 100, 250);  // object straight along +y: angle 0
        setup.plate.angle = -v - 180;
        break;
    case DISTANCE:
        placePlateAndObject(100, 200, 100, 200 + v);
        break;
    case PATH_DIFFERENCE:
    case TRANSFER_PATH:
        setup.objectPathLength = 400 + v;
        setup.referencePathLength = 400;
        break;
    case TRANSFER_D:
        setup.object.angle = -v;
        break;
    case TRANSFER_INTENSITY:
        setup.objectBeam.intensity = v;
        break;
    }
}

struct BoundCase {
    int method;
    int check;
    Quantity quantity;
    double value;
    bool passes;
};

const BoundCase BOUND_CASES[] = {
    // Denisyuk: |reference incidence| in (120, 150)
    {0, 0, REF_INCIDENCE, 120, false},
    {0, 0, REF_INCIDENCE, 120.5, true},
    {0, 0, REF_INCIDENCE, 149.5, true},
    {0, 0, REF_INCIDENCE, 150, false},
    {0, 0, REF_INCIDENCE, -135, true},
    {0, 0, REF_INCIDENCE, -120, false},
    {0, 0, REF_INCIDENCE, -150, false},
    {0, 0, REF_INCIDENCE, 45, false},  // the advice text's 45 fails
    // object incidence in (-15, 15)
    {0, 1, OBJ_INCIDENCE, 15, false},
    {0, 1, OBJ_INCIDENCE, 14.5, true},
    {0, 1, OBJ_INCIDENCE, -15, false},
    {0, 1, OBJ_INCIDENCE, -14.5, true},
    // plate-object distance below 100
    {0, 2, DISTANCE, 100, false},
    {0, 2, DISTANCE, 99.5, true},
    // signed path difference below 100
    {0, 3, PATH_DIFFERENCE, 100, false},
    {0, 3, PATH_DIFFERENCE, 99.5, true},
    {0, 3, PATH_DIFFERENCE, -200, true},
    // Fresnel: |reference incidence| in (30, 60)
    {1, 0, REF_INCIDENCE, 30, false},
    {1, 0, REF_INCIDENCE, 30.5, true},
    {1, 0, REF_INCIDENCE, 59.5, true},
    {1, 0, REF_INCIDENCE, 60, false},
    {1, 0, REF_INCIDENCE, -45, true},
    {1, 0, REF_INCIDENCE, -60, false},
    {1, 1, OBJ_INCIDENCE, 15, false},
    {1, 1, OBJ_INCIDENCE, -14.5, true},
    // distance below 500, although the advice names 100
    {1, 2, DISTANCE, 500, false},
    {1, 2, DISTANCE, 499.5, true},
    {1, 2, DISTANCE, 300, true},
    {1, 3, PATH_DIFFERENCE, 100, false},
    {1, 3, PATH_DIFFERENCE, 99.5, true},
    {1, 3, PATH_DIFFERENCE, -300, true},
    // Transfer: d outside [-145, -125]
    {2, 1, TRANSFER_D, -135, false},
    {2, 1, TRANSFER_D, -125, false},
    {2, 1, TRANSFER_D, -145, false},
    {2, 1, TRANSFER_D, -124.5, true},
    {2, 1, TRANSFER_D, -145.5, true},
    {2, 1, TRANSFER_D, -100, true},
    {2, 1, TRANSFER_D, -160, true},
    // ratio object / (0.3 reference) in (2.5, 3.5); 0.75 and 1.05 give the bounds exactly
    {2, 2, TRANSFER_INTENSITY, 0.75, false},
    {2, 2, TRANSFER_INTENSITY, 0.7501, true},
    {2, 2, TRANSFER_INTENSITY, 0.9, true},
    {2, 2, TRANSFER_INTENSITY, 1.0499, true},
    {2, 2, TRANSFER_INTENSITY, 1.05, false},
    // |path difference| - 150 below 100
    {2, 3, TRANSFER_PATH, 250, false},
    {2, 3, TRANSFER_PATH, -250, false},
    {2, 3, TRANSFER_PATH, 249.5, true},
    {2, 3, TRANSFER_PATH, -249.5, true},
};

}  // namespace
