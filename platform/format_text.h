#pragma once
// printf into a string of exactly the printed length (a huge number prints
// hundreds of digits; nothing is cut).

#include <string>

std::string formatText(const char *format, ...) __attribute__((format(printf, 1, 2)));
