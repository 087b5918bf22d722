#pragma once
// Degree/radian factors shared by the whole core, so every module converts
// with the same rounding.

const double PI = 3.14159265358979323846;
const double RAD_PER_DEG = PI / 180.0;
const double DEG_PER_RAD = 180.0 / PI;
