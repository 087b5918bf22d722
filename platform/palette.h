#pragma once
// The window's signal colours: verdicts, marker outlines and the reference
// bench's ghosts. Off at start the colours are the usual ones (green for OK
// and outlines, red for NG); the colour-blind safe palette (Okabe-Ito blue,
// orange, yellow) tells them apart by lightness and by the blue-yellow
// contrast that red-green colour blindness keeps. The laser colours are
// never changed: they are the laser's.

extern bool gColourBlindSafe;   // the panel's switch, ColourBlindSafe= in [Window]

struct PaletteRgb {
    float r, g, b;
};

enum PaletteColour {
    COLOUR_OK,               // a check's verdict text
    COLOUR_NG,
    COLOUR_MARKER_OUTLINE,   // the square round a tracked marker
    COLOUR_GHOST,            // a reference-bench ghost not yet matched
    COLOUR_IN_PLACE,         // a ghost whose component is in place
    COLOUR_HELD_PART,        // the outline of a part held on the virtual table
    COLOUR_COUNT
};

// The colour in the palette gColourBlindSafe chooses.
PaletteRgb paletteColour(PaletteColour colour);

// ColourBlindSafe= (1, yes, on / 0, no, off) in [Window] of the data file at
// path; false when missing or not one of those.
bool colourBlindSetting(const char *path);
