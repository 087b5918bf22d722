#pragma once
// How the guide shows each component of the bench: the symbol of the plan
// view, a short label for the plan and the name a trainee reads in hints and
// warnings. Indexed by element type (= marker index).

#include "optics/element_table.h"

enum PlanSymbolKind {
    SYMBOL_NONE = 0,     // no place on the bench (switch, reset, mode marker)
    SYMBOL_LASER,
    SYMBOL_MIRROR,       // a line along its facing
    SYMBOL_LENS,         // a double arrow across its facing
    SYMBOL_PLATE,        // a bar across its facing
    SYMBOL_SPLITTER,     // a square with its reflecting diagonal
    SYMBOL_SLAB,         // a thick bar across its facing
    SYMBOL_METER,        // a box with an arrow along its facing
    SYMBOL_POLARISER,    // a bar with a line through it
    SYMBOL_WAVE_PLATE,   // a thin box across its facing
    SYMBOL_OBJECT,       // a circle
    SYMBOL_DIAL,         // a small circle with a pointer
};

struct BenchPart {
    int symbol;             // PlanSymbolKind
    const char *label;      // plan label, a few letters
    const char *name;       // "mirror 2"
    bool endsBeam;          // light is meant to end here (plates, object, slab)
};

extern const BenchPart benchParts[ELEMENT_COUNT];
