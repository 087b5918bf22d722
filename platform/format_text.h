#pragma once
// Small text helpers: printf into a string of exactly the printed length (a
// huge number prints hundreds of digits; nothing is cut), and a text without
// the blanks around it.

#include <string>

std::string formatText(const char *format, ...) __attribute__((format(printf, 1, 2)));

// text without the leading and trailing characters of blanks.
std::string trimmedText(const std::string &text, const char *blanks = " \t\r");
