#include "guide/bench_parts.h"

#include "platform/translate.h"

// In marker-index order.
const BenchPart benchParts[ELEMENT_COUNT] = {
    {SYMBOL_NONE, "SW", N_("switch"), false},
    {SYMBOL_MIRROR, "PM", N_("polarisation mirror"), false},
    {SYMBOL_METER, "PW", N_("power meter"), false},   // the trace reads the beam and lets it on
    {SYMBOL_LASER, "L", N_("laser"), false},
    {SYMBOL_SPLITTER, "BS", N_("beam splitter"), false},
    {SYMBOL_MIRROR, "M1", N_("mirror 1"), false},
    {SYMBOL_MIRROR, "M2", N_("mirror 2"), false},
    {SYMBOL_PLATE, "H1", N_("hologram plate 1"), true},
    // The object scatters the light it gets towards the plate; in a transfer
    // it is the master hologram, a plate.
    {SYMBOL_OBJECT, "OB", N_("object"), true},
    {SYMBOL_NONE, "RS", N_("reset marker"), false},
    {SYMBOL_LENS, "CL3", N_("collimating lens 3"), false},
    {SYMBOL_NONE, "HM", N_("hologram-mode marker"), false},
    {SYMBOL_LENS, "CL1", N_("collimating lens 1"), false},
    {SYMBOL_LENS, "OL1", N_("objective lens 1"), false},
    {SYMBOL_LENS, "OL2", N_("objective lens 2"), false},
    {SYMBOL_WAVE_PLATE, "WP1", N_("wave plate 1"), false},
    {SYMBOL_WAVE_PLATE, "WP2", N_("wave plate 2"), false},
    {SYMBOL_DIAL, "D1", N_("wave plate 1 dial"), false},
    {SYMBOL_DIAL, "D2", N_("wave plate 2 dial"), false},
    {SYMBOL_POLARISER, "PL", N_("polariser"), false},
    {SYMBOL_DIAL, "DP", N_("polariser dial"), false},
    {SYMBOL_MIRROR, "M3", N_("mirror 3"), false},
    {SYMBOL_PLATE, "H2", N_("hologram plate 2"), true},
    {SYMBOL_LENS, "CL2", N_("collimating lens 2"), false},
    {SYMBOL_SLAB, "SL", N_("shielding slab"), true},
};
