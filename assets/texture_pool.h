#pragma once
// The model texture pool: every distinct texture/alpha-plane pair named by the
// models' materials is read and uploaded once, then shared by name. Runs on the
// thread that owns the OpenGL context.

enum {
    MQO_TEXTURE_POOL_SIZE = 100,
    MQO_TEXTURE_NAME_SIZE = 260   // names of 260 characters or more are refused
};

struct MqoTexturePoolEntry {
    unsigned int texture;                     // OpenGL texture name
    int size;                                 // side length of the square texture, pixels
    char textureFile[MQO_TEXTURE_NAME_SIZE];  // as opened, after the extension rewrite
    char alphaFile[MQO_TEXTURE_NAME_SIZE];    // empty when none
    unsigned char inUse;                      // 255 when the entry holds a texture
};

struct MqoTexturePool {
    int count;                                // entries in use, filled from 0 upward
    MqoTexturePoolEntry entries[MQO_TEXTURE_POOL_SIZE];
};

extern MqoTexturePool gMqoTexturePool;

// Failure handle of the pool and of the model loader: all bits set.
const unsigned int MQO_NO_TEXTURE = 0xFFFFFFFFu;

// The OpenGL texture for this pair, read and uploaded on first request. Either
// name may be null (the alpha name is null when there is no alpha plane); a name
// whose ending is neither tga, png nor jpg is taken as BMP and its last three
// characters are rewritten to "bmp". Returns MQO_NO_TEXTURE on failure.
unsigned int mqoSetTexturePool(char *textureFile, char *alphaFile);

// The pixels of the pair as a malloc'ed block of size x size RGBA pixels, first
// row = the picture's top row; null when no file gave pixels or the two sizes
// differ. Needs no OpenGL context. The caller frees the block.
unsigned char *mqoLoadTextureImage(char *textureFile, char *alphaFile, int *size);

// Deletes every pooled texture and empties the pool (shutdown, after the models).
void mqoClearTexturePool();

// Zero-fills the pool without touching OpenGL (the loader's start and tests).
void mqoResetTexturePool();
