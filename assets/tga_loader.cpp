// Truevision TGA images for the texture font, with a checkerboard for any fault.
//
// [SECTION] Header and checks
// [SECTION] Pixels - colour order, run-length decoding
// [SECTION] Loading

#include "assets/tga_loader.h"

#include "platform/paths.h"

#include <GL/gl.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

//-----------------------------------------------------------------------------
// [SECTION] Header and checks
//-----------------------------------------------------------------------------

namespace {

const int HEADER_SIZE = 18;    // bytes, fixed by the format
const int CHECKER_SIDE = 128;  // px of the checkerboard that stands in for a missing or damaged image

// An error leaves the checkerboard; its data are luminance, so say so.
void replaceByCheckerboard(TgaImage *image, const char *message, const char *fileName)
{
    std::printf("%s - %s\n", message, fileName);
    std::free(image->data);
    // tgaDefaultTexture frees data itself, so a stale pointer here would be freed twice.
    image->data = nullptr;
    tgaDefaultTexture(image);
    image->format = GL_LUMINANCE;
}

// Low byte first: the bytes 0x80 0x02 give 640. Values from 32768 up turn negative, which the
// loader's size check then refuses.
short readShort(const unsigned char *bytes)
{
    return static_cast<short>(bytes[0] | (bytes[1] << 8));
}

void readHeader(TgaImage *image, const unsigned char *h)
{
    image->idLength = h[0];
    image->colourMapType = h[1];
    image->imageType = h[2];
    image->colourMapStart = readShort(h + 3);
    image->colourMapLength = readShort(h + 5);
    image->colourMapDepth = h[7];
    image->xOrigin = readShort(h + 8);
    image->yOrigin = readShort(h + 10);
    image->width = readShort(h + 12);
    image->height = readShort(h + 14);
    image->bitsPerPixel = h[16];
    image->imageDescriptor = h[17];
    image->bytesPerPixel = image->bitsPerPixel / 8;
    // Multiplied in 64 bits because 32767 x 32767 x 4 is about 4.29 billion, more than an int
    // holds. The clamp keeps the field positive until the loader refuses such a size.
    long long size = static_cast<long long>(image->width) * image->height * image->bytesPerPixel;
    image->imageSize = size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

// The kind check of the image type; null when the image is accepted.
const char *checkKind(TgaImage *image)
{
    switch (image->imageType) {
    case 1:
    case 9:
        return "8-bit colour no longer supported";
    case 2:
    case 10:
        // Letting only 24 and 32 bits through also fixes bytesPerPixel at 3 or 4, which the
        // four-byte pixel buffer of decodeRunLength depends on.
        if (image->bitsPerPixel == 24)
            image->format = GL_RGB;
        else if (image->bitsPerPixel == 32)
            image->format = GL_RGBA;
        else
            return image->imageType == 2 ? "Unsupported RGB format" : "Unsupported compressed RGB format";
        return nullptr;
    case 3:
        return "Must be LUMINANCE or ALPHA greyscale";
    default:
        return nullptr;
    }
}

// Bytes the file must hold behind the header for the image it declares: all of
// them uncompressed, at least one packet per 128 pixels when run-length coded,
// none for the other types, whose pixels are never read.
long long bytesNeeded(const TgaImage *image)
{
    long long pixels = static_cast<long long>(image->width) * image->height;
    // Rounded up to whole packets: 640 x 480 at 24 bits is 307200 pixels, so at least 2400 packets
    // of 1 + 3 bytes, 9600 bytes.
    if (image->imageType == 10)
        return (pixels + 127) / 128 * (1 + image->bytesPerPixel);
    if (image->imageType == 2)
        return image->imageSize;
    return 0;
}

// A header alone could ask for gigabytes of zeroed pixels; no texture of ours
// comes near this (4096 x 4096 RGBA).
const long long IMAGE_BYTES_MAX = 64LL << 20;

//-----------------------------------------------------------------------------
// [SECTION] Pixels
//-----------------------------------------------------------------------------

void swapRedBlue(unsigned char *data, int size, int bytesPerPixel)
{
    for (int i = 0; i + 2 < size; i += bytesPerPixel) {
        unsigned char blue = data[i];
        data[i] = data[i + 2];
        data[i + 2] = blue;
    }
}

// Returns the message of a damaged stream, null when every pixel was decoded.
const char *decodeRunLength(FILE *fp, TgaImage *image)
{
    int bpp = image->bytesPerPixel;
    int written = 0;
    unsigned char pixel[4];
    while (written < image->imageSize) {
        int header = std::fgetc(fp);
        if (header == EOF)
            return "File shorter than its pixel data";
        // The low seven bits hold the count less one and the top bit marks a run: 130 repeats one
        // pixel 3 times, while 2 is followed by 3 separate pixels.
        int count = (header & 127) + 1;
        bool run = (header & 128) != 0;
        for (int i = 0; i < count; i++) {
            if ((i == 0 || !run) && std::fread(pixel, 1, bpp, fp) != static_cast<size_t>(bpp))
                return "File shorter than its pixel data";
            // Tested before each write, so an overlong packet fills the image to its last byte and
            // goes no further.
            if (written + bpp > image->imageSize)
                return "Run-length packet runs past the end of the image";
            unsigned char *dst = image->data + written;
            dst[0] = pixel[2];
            dst[1] = pixel[1];
            dst[2] = pixel[0];
            if (bpp == 4)
                dst[3] = pixel[3];
            written += bpp;
        }
    }
    return nullptr;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Loading
//-----------------------------------------------------------------------------

void tgaDefaultTexture(TgaImage *image)
{
    image->imageType = 3;
    image->width = CHECKER_SIDE;
    image->height = CHECKER_SIDE;
    image->bitsPerPixel = 8;
    image->bytesPerPixel = 1;
    image->imageSize = CHECKER_SIDE * CHECKER_SIDE;
    std::free(image->data);
    image->data = static_cast<unsigned char *>(std::malloc(image->imageSize));
    // Without memory the record keeps its sizes with null data, and the bound texture is not
    // touched.
    if (!image->data)
        return;
    // Bit 16 of r ^ c changes every 16 pixels, giving 16 x 16 squares: (0, 0) is white, (0, 16)
    // black, (16, 16) white again.
    for (int r = 0; r < CHECKER_SIDE; r++)
        for (int c = 0; c < CHECKER_SIDE; c++)
            image->data[r * CHECKER_SIDE + c] = ((r ^ c) & 16) ? 0 : 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE4, CHECKER_SIDE, CHECKER_SIDE, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 image->data);
}

int tgaLoadImage(TgaImage *image, const char *fileName)
{
    FILE *fp = openFile(fileName, "rb");
    if (!fp) {
        replaceByCheckerboard(image, "File not found", fileName);
        return 0;
    }
    return tgaLoadImageFromStream(image, fp, fileName);
}

int tgaLoadImageFromStream(TgaImage *image, FILE *fp, const char *fileName)
{
    unsigned char header[HEADER_SIZE];
    if (std::fread(header, 1, HEADER_SIZE, fp) != HEADER_SIZE) {
        std::fclose(fp);
        replaceByCheckerboard(image, "File shorter than its header", fileName);
        return 1;
    }
    readHeader(image, header);
    const char *error = checkKind(image);
    // Tested before the product below, since two negative sides would multiply to a positive size.
    if (!error && (image->width < 0 || image->height < 0))
        error = "Negative image size";
    // 4096 x 4096 x 4 equals the limit exactly and still passes. Below it imageSize is the true
    // product, not the clamped one.
    if (!error && static_cast<long long>(image->width) * image->height * image->bytesPerPixel > IMAGE_BYTES_MAX)
        error = "Image too large";
    if (!error) {
        // Measures what is left behind the current position and returns there, so the stream must
        // be seekable.
        long here = std::ftell(fp);
        std::fseek(fp, 0, SEEK_END);
        long remaining = std::ftell(fp) - here;
        std::fseek(fp, here, SEEK_SET);
        if (bytesNeeded(image) > remaining)
            error = "File shorter than its pixel data";
    }
    if (error) {
        std::fclose(fp);
        replaceByCheckerboard(image, error, fileName);
        return 1;
    }

    std::free(image->data);
    // At least one byte is asked for, because calloc of zero bytes may return null and would look
    // like a lack of memory. The zero fill supplies the black remainder of a damaged run-length
    // image.
    image->data = static_cast<unsigned char *>(std::calloc(image->imageSize > 0 ? image->imageSize : 1, 1));
    if (!image->data) {
        std::fclose(fp);
        replaceByCheckerboard(image, "Not enough memory for the image", fileName);
        return 1;
    }
    if (image->imageType == 2) {
        // Shorter reads were refused above.
        if (std::fread(image->data, 1, image->imageSize, fp) == static_cast<size_t>(image->imageSize))
            swapRedBlue(image->data, image->imageSize, image->bytesPerPixel);
    } else if (image->imageType == 10) {
        // A damaged stream keeps what was decoded; the rest stays black.
        if (const char *damage = decodeRunLength(fp, image))
            std::printf("%s - %s\n", damage, fileName);
    }
    std::fclose(fp);
    return 1;
}
