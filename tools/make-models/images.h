#pragma once
// The model textures: drawn here pixel by pixel and written as the loader's
// texture pool reads them (rows stored bottom-up).

#include <string>
#include <vector>

struct Picture {
    int side;
    std::vector<unsigned char> rgba;   // top row first, 4 bytes per pixel
};

Picture laserWarningLabel(int side);
Picture hologramRainbow(int side);

bool writeTga24(const Picture &picture, const std::string &path);
bool writeAlphaTga8(const Picture &picture, const std::string &path);
bool writeBmp24(const Picture &picture, const std::string &path);
