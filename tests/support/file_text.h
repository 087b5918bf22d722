#pragma once
// A file's bytes as a string, and a string as a file's bytes, for tests that
// compare what a program wrote.

#include <fstream>
#include <sstream>
#include <string>

// The whole file at path; "" when it cannot be read.
inline std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeAll(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}
