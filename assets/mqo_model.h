#pragma once
// Models in the Metasequoia text format (MQO): a fixed subset is read into flat
// triangle arrays per object and material, with positions scaled, smoothed or
// face normals chosen by the object's smoothing angle, texture coordinates for
// textured materials, and a vertex buffer per batch when the driver has
// GL_ARB_vertex_buffer_object. Textures come from the shared pool
// (texture_pool.h). Everything runs on the thread that owns the OpenGL context.

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdio>

enum {
    MQO_MAX_OBJECTS = 50,       // slots per model; at most 49 stay counted
    MQO_NAME_SIZE = 256
};

struct MqoVertexN {             // 24 bytes, handed to OpenGL as it stands
    float position[3];
    float normal[3];
};

struct MqoVertexNT {            // 32 bytes
    float position[3];
    float normal[3];
    float uv[2];
};

static_assert(sizeof(MqoVertexN) == 24, "vertex layout is fixed");
static_assert(sizeof(MqoVertexNT) == 32, "vertex layout is fixed");

// One draw batch: the triangles of one material in one object.
struct MqoMaterialGroup {
    int materialValid;          // 1 when the file had materials (the colours count)
    int useTexture;             // 1 when the material names a texture file
    unsigned int texture;       // pool texture, all bits set when it failed to load
    unsigned int buffer;        // vertex buffer object, 0 without the extension
    int vertexCount;            // 3 per triangle; 0 means no arrays, skipped
    float colour[4];
    float diffuse[4], ambient[4], emission[4], specular[4];
    float power;
    MqoVertexN *vertices;       // when useTexture is 0
    MqoVertexNT *texturedVertices;  // when useTexture is 1
};

struct MqoObject {
    char name[MQO_NAME_SIZE];   // the file's name token, quotes included
    int visible;                // non-zero draws
    int flatShading;            // 1 when the file's shading is 0
    int groupCount;             // highest material index used + 1
    MqoMaterialGroup *groups;   // owned
};

struct MqoModel {               // allocated zero-filled by the caller
    unsigned char opacity;      // material alphas are scaled by opacity / 255
    int objectCount;
    MqoObject objects[MQO_MAX_OBJECTS];
};

// Loader state, process-wide.
extern int gMqoLoaderReady;             // 1 once mqoInitLoader has run
extern int gMqoVertexBufferAvailable;   // 1 when the extension is offered
extern PFNGLGENBUFFERSARBPROC pglGenBuffersARB;
extern PFNGLBINDBUFFERARBPROC pglBindBufferARB;
extern PFNGLBUFFERDATAARBPROC pglBufferDataARB;
extern PFNGLDELETEBUFFERSARBPROC pglDeleteBuffersARB;

// Empties the texture pool, looks for the vertex buffer extension and fetches
// its entry points. Needs a current OpenGL context.
void mqoInitLoader();

// Appends the file's objects to model (zero-filled on first use). Returns 1
// when the file opens, whatever it holds; 0 leaves the model untouched.
// Problems in the file are reported on standard output; what is sound loads.
int mqoLoadModel(MqoModel *model, const char *fileName, double scale);
// The same from a file already open (a fuzzer's memory stream); fileName names
// it in messages and is where texture names are looked up from. Closes fp.
int mqoLoadModelFromStream(MqoModel *model, FILE *fp, const char *fileName, double scale);

// Frees every object's arrays and buffers; the record itself stays the
// caller's. Textures belong to the pool. Accepts null.
void mqoDeleteModel(MqoModel *model);

// The start-up sequence for one component: initialise the loader when needed,
// allocate a zero-filled model and load it. Null when the file does not open;
// release a non-null result with mqoDeleteModel, then free().
MqoModel *mqoCreateModel(const char *fileName, double scale);

// Tests: loader state back to its start values (no OpenGL calls).
void mqoResetLoader();
