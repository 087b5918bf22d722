#pragma once
// The core's final state as one JSON object: the element table, both beam
// paths with their vertices, the hologram set-up record, the power and dial
// readings, both fringe records and the texts of the last exposure. Numbers
// print so that they parse back to the same doubles; non-finite ones are the
// strings "nan", "inf" and "-inf"; the three reserved element values are left
// out.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

// The object, members in a fixed order.
nlohmann::ordered_json stateJson();

// The --state-out object: stateJson with "markers", each marker's index,
// visibility, pattern transform and relation to the laser.
nlohmann::ordered_json trainerStateJson();

// state (stateJson, or that with members added) on one line and a line end,
// as --state-out, --json and the live view write it. Texts come from files
// (the part names of a scene) and the console: bytes that are not UTF-8 are
// replaced rather than failing the whole state.
std::string stateJsonLine(const nlohmann::ordered_json &state);
void writeStateJson(FILE *out, const nlohmann::ordered_json &state = stateJson());

// A double as the state writes it: a number, or the non-finite strings.
nlohmann::ordered_json jsonNumber(double value);
