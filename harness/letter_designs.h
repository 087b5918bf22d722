#pragma once
// Markers of the kind trainees print for a square-marker toolkit: two
// characters inside the black square, and their pattern files made the way
// that toolkit's pattern maker makes them (the pattern area seen at 16 x 16,
// ink dark and paper light, four turns).
//
// Sets are drawn from a seed; about half the designs share a character with
// an earlier one, in the same place or the other, since wrong reads cluster
// there. Designs that look alike turned a quarter or half (NN, OO, SS, ...)
// are left out: no reader can tell their turns apart.

#include <string>
#include <vector>

#define LETTER_DESIGN_SIDE 256  // pixels of a design: the whole black square

struct LetterDesign {
    std::string text;                 // the two characters
    std::vector<unsigned char> grey;  // LETTER_DESIGN_SIDE^2, ink 0, paper 255, top row first
    std::string pattern;              // pattern file text (ARToolKit 2.x layout)
};

// The design of text (bold DejaVu Sans, through cairo). False without cairo
// or the font.
bool makeLetterDesign(const std::string &text, LetterDesign &design);

// count designs (<= 50) drawn from seed. False when a design cannot be made.
bool makeLetterSet(unsigned seed, int count, std::vector<LetterDesign> &designs);

// Unloads every pattern and loads the set's in order (ids = indices).
bool loadLetterPatterns(const std::vector<LetterDesign> &designs);
