#pragma once
#include <string>

// Japanese texts are UTF-8 inside the program; files written by others may be
// code page 932. iconv's "CP932" is used, never "SHIFT_JIS", which turns '~'
// into an overline.

bool isValidUtf8(const std::string &text);

// Both return false (and leave out what cannot be converted) on invalid input.
bool cp932ToUtf8(const std::string &in, std::string &out);
bool utf8ToCp932(const std::string &in, std::string &out);

// The text with every byte that is no printable character (a control
// character, DEL, a byte of no valid UTF-8 sequence) written \xNN, for the
// console; UTF-8 text is kept as it is.
std::string printableText(const std::string &bytes);
