// The model texture pool: each texture and alpha-plane pair read and uploaded once.
//
// [SECTION] Image files - kind, header, pixels
// [SECTION] Loading a texture image
// [SECTION] The pool

#include "assets/texture_pool.h"

#include "assets/source_name.h"
#include "platform/paths.h"

#include <GL/gl.h>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A request is first looked up by name among the entries below count. On a miss the files are
// decoded into one square RGBA block in memory, colour first and then the alpha plane into each
// pixel's fourth byte, and the block is uploaded and recorded in the next entry. Entries fill from
// 0 without gaps, and count rises after the upload, so a failed load leaves the pool as it was.
// Decoding works without OpenGL, while uploading and clearing go through the current context.
MqoTexturePool gMqoTexturePool = {};

//-----------------------------------------------------------------------------
// [SECTION] Image files
//-----------------------------------------------------------------------------

namespace {

enum ImageKind { KIND_TGA, KIND_PNG, KIND_JPG, KIND_BMP };

const int TGA_HEADER_SIZE = 18;  // bytes, fixed by the format
const int BMP_HEADER_SIZE = 54;  // bytes: the file header and the 40-byte info header
// Larger sides overflow the block size and no OpenGL accepts them anyway.
const int MAX_TEXTURE_SIDE = 32768;

// By the name's last three characters; anything unknown is BMP, and the name
// is made to say so.
ImageKind imageKind(char *name)
{
    size_t len = std::strlen(name);
    // Guards the subtraction below: len is unsigned, so len - 3 would wrap round for a shorter
    // name. Such a name stays unchanged.
    if (len < 3)
        return KIND_BMP;
    char ending[4];
    // Lower-casing a copy makes the match ignore case: "SKY.TGA" counts as tga while the caller's
    // name keeps its capitals.
    for (int i = 0; i < 3; i++)
        ending[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[len - 3 + i])));
    ending[3] = '\0';
    if (std::strcmp(ending, "tga") == 0)
        return KIND_TGA;
    if (std::strcmp(ending, "png") == 0)
        return KIND_PNG;
    if (std::strcmp(ending, "jpg") == 0)
        return KIND_JPG;
    // Overwrites three characters in the caller's buffer, so the length and terminator stay as
    // they were: "wood.gif" becomes "wood.bmp". The name must therefore be writable.
    std::memcpy(name + len - 3, "bmp", 3);
    return KIND_BMP;
}

// Leaves the stream at its start, where readHeader expects it. A result of -1 needs no check of
// its own, because the later comparison with the bytes needed then fails and the file is skipped.
long fileLength(FILE *fp)
{
    if (std::fseek(fp, 0, SEEK_END) != 0)
        return -1;
    long length = std::ftell(fp);
    std::rewind(fp);
    return length;
}

// What the header says about the pixel data that follows it.
struct ImageLayout {
    // Taken from the header's width field and used for both directions, since the pool's textures
    // are square.
    int side;
    int bytesPerPixel;
    long dataOffset;
    bool usableAlpha;   // an alpha plane of a kind we read
};

// HEADER_SKIP_FILE passes on to the next file, while HEADER_END_READING leaves the loop with
// whatever is already loaded. The second is set by the caller, not by readHeader.
enum HeaderResult { HEADER_OK, HEADER_SKIP_FILE, HEADER_END_READING };

HeaderResult readHeader(FILE *fp, const char *name, ImageKind kind, bool isAlpha, ImageLayout *layout)
{
    // Sized for the larger of the two headers, so it serves both kinds.
    unsigned char header[BMP_HEADER_SIZE];
    int headerSize = kind == KIND_TGA ? TGA_HEADER_SIZE : BMP_HEADER_SIZE;
    if (std::fread(header, 1, headerSize, fp) != static_cast<size_t>(headerSize)) {
        std::printf("%s: texture file is shorter than its %d-byte header\n", name, headerSize);
        return HEADER_SKIP_FILE;
    }
    layout->dataOffset = headerSize;
    if (kind == KIND_TGA) {
        // Low byte first: bytes 0 and 1 give 256. The result can reach 65535, so the caller still
        // has to check the range.
        layout->side = header[12] | (header[13] << 8);
        int bits = header[16];
        int type = header[2];
        if (isAlpha) {
            // Only greyscale or 32-bit alpha planes; the caller ends reading
            // on any other, after the size comparison.
            layout->usableAlpha = (bits == 8 && type == 3) || (bits == 32 && type == 2);
            layout->bytesPerPixel = bits / 8;
        } else {
            layout->bytesPerPixel = bits == 32 ? 4 : 3;
        }
    } else {
        // The top byte is widened to unsigned before the shift because 24 places could reach the
        // sign bit of an int. A width with that bit set turns negative in the next line, and the
        // caller refuses it as below 1.
        uint32_t width = header[18] | (header[19] << 8) | (header[20] << 16) | (static_cast<uint32_t>(header[21]) << 24);
        layout->side = static_cast<int32_t>(width);
        layout->bytesPerPixel = 3;
    }
    return HEADER_OK;
}

// Fills block rows from the file's rows, last stored row first.
bool readPixels(FILE *fp, const char *name, const ImageLayout &layout, bool isAlpha, unsigned char *block)
{
    size_t rowBytes = static_cast<size_t>(layout.side) * layout.bytesPerPixel;
    unsigned char *row = static_cast<unsigned char *>(std::malloc(rowBytes));
    if (!row)
        return false;
    std::fseek(fp, layout.dataOffset, SEEK_SET);
    bool complete = true;
    for (int y = 0; y < layout.side && complete; y++) {
        if (std::fread(row, 1, rowBytes, fp) != rowBytes) {
            std::printf("%s: texture file ends inside row %d of its pixel data\n", name, y);
            complete = false;
            break;
        }
        // Turns the picture over: with side 4, file row 0 goes to block row 3, at byte 3 * 4 * 4 =
        // 48.
        unsigned char *dst = block + static_cast<size_t>(layout.side - 1 - y) * layout.side * 4;
        const unsigned char *src = row;
        for (int x = 0; x < layout.side; x++, dst += 4, src += layout.bytesPerPixel) {
            if (isAlpha) {
                // Writes the fourth byte alone, so colours from the first file, or the white fill,
                // survive. A 32-bit plane supplies its own fourth byte, a greyscale one its single
                // byte.
                dst[3] = layout.bytesPerPixel == 4 ? src[3] : src[0];
            } else {
                // The file stores blue, green, red; the block is uploaded as red, green, blue.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = layout.bytesPerPixel == 4 ? src[3] : 255;
            }
        }
    }
    std::free(row);
    return complete;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Loading a texture image
//-----------------------------------------------------------------------------

unsigned char *mqoLoadTextureImage(char *textureFile, char *alphaFile, int *size)
{
    unsigned char *block = nullptr;
    int side = 0;
    char *names[2] = {textureFile, alphaFile};
    for (int f = 0; f < 2; f++) {
        char *name = names[f];
        if (!name)
            continue;
        bool isAlpha = f == 1;
        // Must come before the file is opened, because it may rewrite the name that is opened.
        ImageKind kind = imageKind(name);
        if (isAlpha && kind != KIND_TGA && kind != KIND_PNG) {
            std::printf("アルファのファイルに対応できない→%s\n", name);
            break;
        }
        FILE *fp = openFile(name, "rb");
        if (!fp) {
            std::printf("%s:テクスチャ読み込みエラー[%s]\n", sourceFileName(__FILE__), name);
            continue;
        }
        if (kind == KIND_PNG || kind == KIND_JPG) {
            std::printf("このテクスチャは対応できないフォーマット→%s\n", name);
            std::fclose(fp);
            continue;
        }
        long length = fileLength(fp);
        ImageLayout layout = {};
        HeaderResult header = readHeader(fp, name, kind, isAlpha, &layout);
        if (header == HEADER_OK && (layout.side < 1 || layout.side > MAX_TEXTURE_SIDE)) {
            std::printf("%s: texture size %d is not usable\n", name, layout.side);
            header = HEADER_SKIP_FILE;
        }
        // side is non-zero once the colour file has been read. An alpha plane of another size
        // discards that colour too, and this is tested before the plane's kind.
        if (header == HEADER_OK && side != 0 && layout.side != side) {
            std::fclose(fp);
            std::free(block);
            return nullptr;
        }
        if (header == HEADER_OK && isAlpha && !layout.usableAlpha)
            header = HEADER_END_READING;
        if (header == HEADER_OK) {
            // Computed in 64 bits: the largest side with 4 bytes per pixel needs 32768 * 32768 * 4
            // = 4294967296 bytes, more than 32 bits hold. Checking before the allocation keeps a
            // short file from claiming a large block.
            long long needed = static_cast<long long>(layout.side) * layout.side * layout.bytesPerPixel;
            if (length - layout.dataOffset < needed) {
                std::printf("%s: texture file holds %ld bytes of pixel data, its size %d needs %lld\n", name,
                            length - layout.dataOffset, layout.side, needed);
                header = HEADER_SKIP_FILE;
            }
        }
        if (header != HEADER_OK) {
            std::fclose(fp);
            if (header == HEADER_END_READING)
                break;
            continue;
        }
        if (!block) {
            // An alpha plane alone gives white pixels for the material colour to tint.
            size_t bytes = static_cast<size_t>(layout.side) * layout.side * 4;
            block = static_cast<unsigned char *>(std::malloc(bytes));
            if (!block) {
                std::fclose(fp);
                return nullptr;
            }
            std::memset(block, 255, bytes);
        }
        if (readPixels(fp, name, layout, isAlpha, block)) {
            side = layout.side;
        } else {
            // A failed alpha read drops the colour pixels as well, since both share the block.
            // side then keeps its value, so callers must test the returned pointer, not the size.
            std::free(block);
            block = nullptr;
        }
        std::fclose(fp);
    }
    if (side == 0) {
        std::free(block);
        return nullptr;
    }
    *size = side;
    return block;
}

//-----------------------------------------------------------------------------
// [SECTION] The pool
//-----------------------------------------------------------------------------

unsigned int mqoSetTexturePool(char *textureFile, char *alphaFile)
{
    MqoTexturePool &pool = gMqoTexturePool;
    for (int i = 0; i < pool.count; i++) {
        const MqoTexturePoolEntry &entry = pool.entries[i];
        if (entry.inUse && (!textureFile || std::strcmp(textureFile, entry.textureFile) == 0) &&
            (!alphaFile || std::strcmp(alphaFile, entry.alphaFile) == 0))
            return entry.texture;
    }
    // Checked after the search, so a full pool still serves the textures it holds.
    if (pool.count >= MQO_TEXTURE_POOL_SIZE) {
        std::printf("%s:mqoSetTexturePool テクスチャ読み込み領域不足\n", sourceFileName(__FILE__));
        return MQO_NO_TEXTURE;
    }
    const char *names[2] = {textureFile, alphaFile};
    for (const char *name : names) {
        // The limit leaves room for the terminator: 259 characters fit, 260 do not. With this
        // check the copies below cannot be cut short.
        if (name && std::strlen(name) >= MQO_TEXTURE_NAME_SIZE) {
            std::printf("%s: texture name is longer than %d characters\n", name, MQO_TEXTURE_NAME_SIZE - 1);
            return MQO_NO_TEXTURE;
        }
    }
    int size = 0;
    unsigned char *block = mqoLoadTextureImage(textureFile, alphaFile, &size);
    if (!block)
        return MQO_NO_TEXTURE;

    MqoTexturePoolEntry &entry = pool.entries[pool.count];
    // Copied after loading, so the entry records the names as the loader left them.
    std::snprintf(entry.textureFile, sizeof entry.textureFile, "%s", textureFile ? textureFile : "");
    std::snprintf(entry.alphaFile, sizeof entry.alphaFile, "%s", alphaFile ? alphaFile : "");
    entry.inUse = 255;
    entry.size = size;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    // Level 0 is the one level uploaded. OpenGL's default minifying filter expects mipmaps and
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, block);
    pool.count++;
    // glTexImage2D has copied the pixels by the time it returns, so the block can go.
    std::free(block);
    glBindTexture(GL_TEXTURE_2D, 0);
    return entry.texture;
}

void mqoClearTexturePool()
{
    // The deletion has to come before the reset, which erases the texture names. Handles already
    // given to materials are invalid afterwards.
    for (int i = 0; i < gMqoTexturePool.count; i++)
        glDeleteTextures(1, &gMqoTexturePool.entries[i].texture);
    mqoResetTexturePool();
}

void mqoResetTexturePool()
{
    // Zeroing count is what empties the pool. Textures still alive in OpenGL are not deleted here,
    // and their names are lost.
    std::memset(&gMqoTexturePool, 0, sizeof gMqoTexturePool);
}
