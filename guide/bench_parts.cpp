#include "guide/bench_parts.h"

// In marker-index order.
const BenchPart benchParts[ELEMENT_COUNT] = {
    {SYMBOL_NONE, "SW", "switch", false},
    {SYMBOL_MIRROR, "PM", "polarisation mirror", false},
    {SYMBOL_METER, "PW", "power meter", true},
    {SYMBOL_LASER, "L", "laser", false},
    {SYMBOL_SPLITTER, "BS", "beam splitter", false},
    {SYMBOL_MIRROR, "M1", "mirror 1", false},
    {SYMBOL_MIRROR, "M2", "mirror 2", false},
    {SYMBOL_PLATE, "H1", "hologram plate 1", true},
    // The object scatters the light it gets towards the plate; in a transfer
    // it is the master hologram, a plate.
    {SYMBOL_OBJECT, "OB", "object", true},
    {SYMBOL_NONE, "RS", "reset marker", false},
    {SYMBOL_LENS, "CL3", "collimating lens 3", false},
    {SYMBOL_NONE, "HM", "hologram-mode marker", false},
    {SYMBOL_LENS, "CL1", "collimating lens 1", false},
    {SYMBOL_LENS, "OL1", "objective lens 1", false},
    {SYMBOL_LENS, "OL2", "objective lens 2", false},
    {SYMBOL_WAVE_PLATE, "WP1", "wave plate 1", false},
    {SYMBOL_WAVE_PLATE, "WP2", "wave plate 2", false},
    {SYMBOL_DIAL, "D1", "wave plate 1 dial", false},
    {SYMBOL_DIAL, "D2", "wave plate 2 dial", false},
    {SYMBOL_POLARISER, "PL", "polariser", false},
    {SYMBOL_DIAL, "DP", "polariser dial", false},
    {SYMBOL_MIRROR, "M3", "mirror 3", false},
    {SYMBOL_PLATE, "H2", "hologram plate 2", true},
    {SYMBOL_LENS, "CL2", "collimating lens 2", false},
    {SYMBOL_SLAB, "SL", "shielding slab", true},
};
