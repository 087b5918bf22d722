#pragma once
// Benches the trainee saves: the virtual table as it stands, written as a
// scene file (the scene filmed, its header and camera, every part at its
// place now, the parts in the tray taken off at time 0, no timeline) into
// the benches folder of the user's state folder. The Bench list shows them
// after the bundled benches; choosing one opens it. A plain text file a
// teacher can send to a student.

#include <string>

// Longest name a bench may have (the list's labels are 63 bytes).
const int BENCH_NAME_MAX = 48;

// <state folder>/benches ("" without a state folder).
std::string benchesFolder();

// "" for a name a bench may have (1..48 letters, digits, blanks, '-', '_',
// '.', not starting with '.' or a blank), else why not.
const char *benchNameProblem(const char *name);

// Writes the table as NAME.scene in the benches folder (its folders made) and
// films it from then on, so the Bench list shows it chosen. An existing bench
// of that name is never overwritten. False with the reason in why.
bool saveBench(const char *name, std::string &why);
