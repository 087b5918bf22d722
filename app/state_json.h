#pragma once
// The core's final state as one JSON object: the element table, both beam
// paths with their vertices, the hologram set-up record, the power and dial
// readings, both fringe records and the texts of the last exposure. Numbers
// print with 17 significant digits (%.17g), non-finite ones as the strings
// "nan", "inf" and "-inf"; the three reserved element values are left out.

#include <cstdio>

// The whole object followed by a line end.
void writeStateJson(FILE *out);

// The members without the surrounding braces, for a writer that adds its own.
void writeStateJsonMembers(FILE *out);

// The value forms used above, for such a writer.
void writeJsonNumber(FILE *out, double value);
void writeJsonString(FILE *out, const char *text);  // UTF-8 passes through; null writes null
