#pragma once
// Small image and model files made on the fly for the asset tests, and the
// captured standard output the loaders report on.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// 18-byte TGA header: type, width, height, bits per pixel.
inline Bytes tgaHeader(int type, int width, int height, int bits)
{
    Bytes h(18, 0);
    h[2] = static_cast<unsigned char>(type);
    h[12] = static_cast<unsigned char>(width & 255);
    h[13] = static_cast<unsigned char>((width >> 8) & 255);
    h[14] = static_cast<unsigned char>(height & 255);
    h[15] = static_cast<unsigned char>((height >> 8) & 255);
    h[16] = static_cast<unsigned char>(bits);
    return h;
}

// 54-byte BMP header of a 24-bit image; width is written as given.
inline Bytes bmpHeader(int width, int height)
{
    Bytes h(54, 0);
    auto put32 = [&](int at, unsigned int v) {
        for (int i = 0; i < 4; i++)
            h[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    h[0] = 'B';
    h[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<unsigned int>(width));
    put32(22, static_cast<unsigned int>(height));
    h[26] = 1;
    h[28] = 24;
    return h;
}

inline Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n pixels of the given bytes, repeated.
inline Bytes pixels(int n, const Bytes &pixel)
{
    Bytes out;
    for (int i = 0; i < n; i++)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

inline Bytes textBytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

inline std::string writeTestFile(const std::string &name, const Bytes &bytes)
{
    std::string path = testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::string readTestFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Standard output of one call.
template <typename F>
std::string captureStdout(F call)
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

inline int countOf(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}
