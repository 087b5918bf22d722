#pragma once
// What a trainee sees on the bench, for the live view's bench object and
// for scripted tests that point at it: the reference bench's ghosts (while
// shown) and the virtual table's parts (while building with the mouse),
// each with its place in the laser's frame and the window pixel it lies at.

#include <nlohmann/json.hpp>

// Adds "ghosts" and "table" to bench when there are any.
void addTableState(nlohmann::ordered_json &bench);
