#pragma once
// What the beams deliver at the hologram plate and the object (filled by the
// trace), followed by the evaluation's results (filled by evaluation/). One
// record for the whole run, starting all zero / false.

#include "optics/beam_path.h"

struct HologramSetup {
    // Simulation half.
    BeamState objectBeam;         // at the object (first arrival) or at plate 2
    BeamState referenceBeam;      // at plate 1
    OpticalElement plate;         // copy of element 7 when reached and placed
    OpticalElement object;        // copy of element 8 or 22 when reached and placed
    bool plateReached;
    bool plate2Reached;
    bool objectReached;
    double objectPathLength;      // mm
    double referencePathLength;   // mm

    // Evaluation half.
    OpticalElement image;         // reconstructed image (Transfer): x, y, z, angle
    bool readyToExpose;
    bool reportEnabled;
    bool checkOk[4];
    double objectIncidence;       // degrees
    double referenceIncidence;    // degrees
    double plateObjectDistance;   // mm, table plane
    double objectIrradiance;      // uW/cm2
    double referenceIrradiance;   // uW/cm2
    double beamRatio;
    double pathDifference;        // mm, object minus reference
    double referenceCaliber;      // mm
};

extern HologramSetup hologramSetup;

// Start of every trace: the reached flags, both path lengths, position, half
// sizes and reserved values of plate and object (angles stay), and the
// evaluation's per-frame fields. Beam copies, incidences, caliber, image and
// reportEnabled are kept.
void resetHologramSetup();

// Copy element type into plate / object only when its x and y are both
// non-zero; storing into object sets objectReached in any case.
void storePlate(ElementType type);
void storeObject(ElementType type);

// Tests: the whole record back to zero / false.
void clearHologramSetup();
