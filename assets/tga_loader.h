#pragma once
// Truevision TGA images for the texture font: uncompressed and run-length
// encoded true colour, 24 or 32 bits. Anything else, and a missing or damaged
// file, is reported on standard output and replaced by a 128 x 128
// checkerboard that is uploaded at once to the texture bound to GL_TEXTURE_2D.

#include <cstdio>

struct TgaImage {
    unsigned char idLength, colourMapType, imageType;
    short colourMapStart, colourMapLength;
    unsigned char colourMapDepth;
    short xOrigin, yOrigin, width, height;
    unsigned char bitsPerPixel, imageDescriptor;
    int bytesPerPixel;          // bitsPerPixel / 8
    int imageSize;              // width x height x bytesPerPixel
    int format;                 // GL_RGB or GL_RGBA; GL_LUMINANCE for the checkerboard
    unsigned char *data;        // imageSize bytes, malloc'ed; the caller frees it
};

// image must be zero-filled. Returns 0 when the file cannot be opened, else 1;
// either way the record then describes an image: the file's, or the
// checkerboard (which is then also in the bound texture).
int tgaLoadImage(TgaImage *image, const char *fileName);
// The same from a file already open (a fuzzer's memory stream); fileName names
// it in messages. Closes fp; returns 1.
int tgaLoadImageFromStream(TgaImage *image, FILE *fp, const char *fileName);

// Puts the checkerboard in the record (format untouched) and in the bound texture.
void tgaDefaultTexture(TgaImage *image);
