// The MQO model loader: records of a file checked into tables, built into vertex arrays.
//
// [SECTION] records of one file
// [SECTION] materials
// [SECTION] objects
// [SECTION] checks that keep a damaged file inside its tables
// [SECTION] geometry
// [SECTION] building a model object
// [SECTION] textures
// [SECTION] the loader's entry points

#include "assets/mqo_model.h"

#include "assets/texture_pool.h"
#include "platform/gl_proc.h"
#include "platform/paths.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Set at the end of mqoInitLoader; mqoCreateModel runs that first while this is 0.
int gMqoLoaderReady = 0;
// Once mqoInitLoader is done, 1 means that all four entry points below are set. Loading, drawing
// and deleting branch on it, so it has to keep its value for as long as a model lives.
int gMqoVertexBufferAvailable = 0;
PFNGLGENBUFFERSARBPROC pglGenBuffersARB = nullptr;
PFNGLBINDBUFFERARBPROC pglBindBufferARB = nullptr;
PFNGLBUFFERDATAARBPROC pglBufferDataARB = nullptr;
PFNGLDELETEBUFFERSARBPROC pglDeleteBuffersARB = nullptr;

namespace {

const int LINE_SIZE = 256;  // bytes per line read; a vertex or face line of a model is far shorter
// Counts above these are not a model but a damaged file; refusing them keeps
// a stray digit from asking for gigabytes.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// A fuzzer's input of a few kilobytes fills no larger table, and every
// declared entry costs each pass over the table: the same checks, smaller.
const int MAX_MATERIALS = 4096;
const int MAX_TABLE_ENTRIES = 4096;
#else
const int MAX_MATERIALS = 10000;
const int MAX_TABLE_ENTRIES = 1000000;
#endif

//-----------------------------------------------------------------------------
// [SECTION] records of one file
//-----------------------------------------------------------------------------

struct MqoFileMaterial {
    // The last four are colour times the factors of the file's line, worked out once here so that
    // drawing can hand them to OpenGL as they are.
    float colour[4], diffuse[4], ambient[4], emission[4], specular[4];
    float power;
    int useTexture;
    char textureFile[MQO_NAME_SIZE];
    char alphaFile[MQO_NAME_SIZE];
    // Filled by loadTextures once the whole file has been read.
    unsigned int texture;
};

// The table comes zeroed from calloc, so a face whose line is missing keeps 0 corners and makes no
// triangle.
struct MqoFace {
    int n;                      // corners; only 3 and 4 make triangles
    int material;               // -1 when the face names none
    int v[4];
    float uv[4][2];
};

// Starts out all zero: without its own lines in the file an object is invisible, flat shaded and
// has a smoothing angle of 0. Both tables come from calloc and are freed by freeReader.
struct MqoFileObject {
    char name[MQO_NAME_SIZE];
    int visible;
    int shading;
    float facet;
    int faceCount;
    int vertexCount;
    MqoFace *faces;
    float (*vertices)[3];
};

struct MqoReader {
    FILE *fp;
    const char *fileName;
    char line[LINE_SIZE];
    bool endedInsideChunk;
    int materialCount;
    MqoFileMaterial *materials;
    std::vector<MqoFileObject> objects;
};

// For lines inside a chunk, where running out means a cut file; the top-level loop calls fgets
// itself because the end is normal there. A line longer than the buffer arrives in pieces, each
// handled as a line of its own.
bool nextLine(MqoReader &r)
{
    if (std::fgets(r.line, LINE_SIZE, r.fp))
        return true;
    r.endedInsideChunk = true;
    return false;
}

// A brace anywhere on the line ends the chunk, and whatever else stands on that line is not read.
bool endsChunk(const char *line)
{
    return std::strchr(line, '}') != nullptr;
}

// A table count from the file: negative counts are empty, absurd ones refused.
int checkedCount(const MqoReader &r, const char *what, int count, int limit)
{
    if (count < 0)
        return 0;
    if (count > limit) {
        std::printf("%s: %s count %d is above %d; its entries are skipped\n", r.fileName, what, count, limit);
        return 0;
    }
    return count;
}

//-----------------------------------------------------------------------------
// [SECTION] materials
//-----------------------------------------------------------------------------

// The quoted name behind keyword ("tex(" or "aplane("), up to the quote before
// the next ")".
void readQuotedName(const char *keyword, const char *at, char *out)
{
    // Skips the keyword and the opening quote. For tex("a.bmp") start is at the a, close is the
    // bracket, and close - 1 - start is 5, the name without its closing quote.
    const char *start = at + std::strlen(keyword) + 1;
    const char *close = std::strchr(start, ')');
    long length = close ? static_cast<long>(close - 1 - start) : 0;
    if (length < 0)
        length = 0;
    // A longer name is cut, leaving room for the terminator.
    if (length > MQO_NAME_SIZE - 1)
        length = MQO_NAME_SIZE - 1;
    std::memcpy(out, start, length);
    out[length] = '\0';
}

void readMaterialLine(const char *line, MqoFileMaterial &m)
{
    // sscanf stops at the first part that does not match, so whatever follows it keeps these
    // zeros; a line without "col(" gives black with alpha 0.
    float c[4] = {0, 0, 0, 0};
    float dif = 0, amb = 0, emi = 0, spc = 0, power = 0;
    if (const char *col = std::strstr(line, "col("))
        std::sscanf(col, "col(%f %f %f %f) dif (%f) amb(%f) emi(%f) spc(%f) power(%f)", &c[0], &c[1], &c[2], &c[3],
                    &dif, &amb, &emi, &spc, &power);
    // A colour part of 0.5 with a dif of 0.8 gives a diffuse of 0.4. Alpha is left out of the
    // products and goes unscaled into all five colours.
    for (int i = 0; i < 3; i++) {
        m.colour[i] = c[i];
        m.diffuse[i] = c[i] * dif;
        m.ambient[i] = c[i] * amb;
        m.emission[i] = c[i] * emi;
        m.specular[i] = c[i] * spc;
    }
    m.colour[3] = m.diffuse[3] = m.ambient[3] = m.emission[3] = m.specular[3] = c[3];
    m.power = power;
    m.useTexture = 0;
    m.textureFile[0] = '\0';
    m.alphaFile[0] = '\0';
    if (const char *tex = std::strstr(line, "tex(")) {
        m.useTexture = 1;
        readQuotedName("tex(", tex, m.textureFile);
        // An alpha plane is looked for only on a line that also names a texture.
        if (const char *aplane = std::strstr(line, "aplane("))
            readQuotedName("aplane(", aplane, m.alphaFile);
    }
}

void readMaterialChunk(MqoReader &r)
{
    int count = 0;
    std::sscanf(r.line, "Material %d", &count);
    count = checkedCount(r, "Material", count, MAX_MATERIALS);
    // A second Material chunk replaces the first one's table. Entries the chunk has no line for
    // stay zero: black, without texture.
    std::free(r.materials);
    r.materials = count > 0 ? static_cast<MqoFileMaterial *>(std::calloc(count, sizeof(MqoFileMaterial))) : nullptr;
    // Falls to 0 when calloc fails, so that the count always matches the table behind it.
    r.materialCount = r.materials ? count : 0;
    int index = 0;
    bool reported = false;
    // Surplus lines are still read up to the brace; stopping early would leave them to be taken
    // for top-level lines.
    while (nextLine(r) && !endsChunk(r.line)) {
        if (index < r.materialCount) {
            readMaterialLine(r.line, r.materials[index]);
        } else if (!reported) {
            std::printf("%s: Material chunk holds more lines than its count %d; the rest are ignored\n", r.fileName,
                        r.materialCount);
            reported = true;
        }
        index++;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] objects
//-----------------------------------------------------------------------------

void readVertexChunk(MqoReader &r, MqoFileObject &o)
{
    int count = 0;
    std::sscanf(r.line, " vertex %d", &count);
    count = checkedCount(r, "vertex", count, MAX_TABLE_ENTRIES);
    // As with materials, a repeated chunk replaces the earlier table, and the count is 0 when
    // there is no memory.
    std::free(o.vertices);
    o.vertices = count > 0 ? static_cast<float(*)[3]>(std::calloc(count, sizeof *o.vertices)) : nullptr;
    o.vertexCount = o.vertices ? count : 0;
    int index = 0;
    bool reported = false;
    while (nextLine(r) && !endsChunk(r.line)) {
        if (index < o.vertexCount) {
            float *v = o.vertices[index];
            // Numbers missing from the line leave their coordinates at 0.
            std::sscanf(r.line, "%f %f %f", &v[0], &v[1], &v[2]);
        } else if (!reported) {
            std::printf("%s: object %s: vertex chunk holds more lines than its count %d; the rest are ignored\n",
                        r.fileName, o.name, o.vertexCount);
            reported = true;
        }
        index++;
    }
}

float littleEndianFloat(const unsigned char *b)
{
    // The bytes 00 00 80 3F give 0x3F800000, which is 1.0 on a machine of either byte order. The
    // top byte is widened first because shifting it by 24 as an int could reach the sign bit.
    uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads vertices stored as raw bytes: a line "Vector count [bytes]", then that many bytes with 12
// to a vertex (three little-endian floats), then text up to the closing brace. Entries not filled
// stay at the origin.
void readRawVertexChunk(MqoReader &r, MqoFileObject &o)
{
    int count = 0;
    std::sscanf(r.line, " BVertex %d", &count);
    count = checkedCount(r, "BVertex", count, MAX_TABLE_ENTRIES);
    std::free(o.vertices);
    o.vertices = count > 0 ? static_cast<float(*)[3]>(std::calloc(count, sizeof *o.vertices)) : nullptr;
    o.vertexCount = o.vertices ? count : 0;
    if (!nextLine(r))
        return;
    const char *vector = std::strstr(r.line, "Vector");
    // No binary data is announced, so the reader goes back to the object's own loop with this line
    // used up.
    if (!vector)
        return;
    int vectorCount = 0, byteCount = 0;
    std::sscanf(vector, "Vector %d [%d]", &vectorCount, &byteCount);
    if (byteCount < 0)
        byteCount = 0;
    int taken = vectorCount < 0 ? 0 : vectorCount;
    if (taken > o.vertexCount) {
        std::printf("%s: object %s: Vector count %d is above the BVertex count %d; the extra vertices are skipped\n",
                    r.fileName, o.name, vectorCount, o.vertexCount);
        taken = o.vertexCount;
    }
    // Only whole vertices that the announced bytes cover are read: 3 vertices in 30 bytes become
    // 2, since 30 / 12 is 2.
    if (taken > byteCount / 12) {
        std::printf("%s: object %s: Vector holds %d bytes, too few for %d vertices\n", r.fileName, o.name, byteCount,
                    taken);
        taken = byteCount / 12;
    }
    unsigned char raw[12];
    long consumed = 0;
    for (int i = 0; i < taken; i++, consumed += 12) {
        if (std::fread(raw, 1, 12, r.fp) != 12) {
            r.endedInsideChunk = true;
            return;
        }
        for (int k = 0; k < 3; k++)
            o.vertices[i][k] = littleEndianFloat(raw + 4 * k);
    }
    // The announced bytes beyond the vertices taken, 6 in the case of 30 bytes and 2 vertices, are
    // skipped by count. Read as text they could hold a byte that looks like a brace or a line end.
    for (; consumed < byteCount; consumed++) {
        if (std::fgetc(r.fp) == EOF) {
            r.endedInsideChunk = true;
            return;
        }
    }
    while (nextLine(r) && !endsChunk(r.line)) {
    }
}

void readFaceLine(const char *line, MqoFace &f)
{
    // A line without a readable number stays a face of 0 corners, and one without M( has no
    // material and is not drawn.
    f.n = 0;
    f.material = -1;
    std::sscanf(line, "%d", &f.n);
    // The first match is taken, and "UV(" contains "V(" too, so the vertex list has to stand
    // before the UV list on the line. Corner counts other than 3 and 4 read no corners at all.
    if (const char *v = std::strstr(line, "V(")) {
        if (f.n == 3)
            std::sscanf(v, "V(%d %d %d)", &f.v[0], &f.v[1], &f.v[2]);
        else if (f.n == 4)
            std::sscanf(v, "V(%d %d %d %d)", &f.v[0], &f.v[1], &f.v[2], &f.v[3]);
    }
    if (const char *m = std::strstr(line, "M("))
        std::sscanf(m, "M(%d)", &f.material);
    // Two numbers per corner, in the order of the V list; without this part the uv stay 0.
    if (const char *uv = std::strstr(line, "UV(")) {
        if (f.n == 3)
            std::sscanf(uv, "UV(%f %f %f %f %f %f)", &f.uv[0][0], &f.uv[0][1], &f.uv[1][0], &f.uv[1][1], &f.uv[2][0],
                        &f.uv[2][1]);
        else if (f.n == 4)
            std::sscanf(uv, "UV(%f %f %f %f %f %f %f %f)", &f.uv[0][0], &f.uv[0][1], &f.uv[1][0], &f.uv[1][1],
                        &f.uv[2][0], &f.uv[2][1], &f.uv[3][0], &f.uv[3][1]);
    }
}

void readFaceChunk(MqoReader &r, MqoFileObject &o)
{
    int count = 0;
    std::sscanf(r.line, " face %d", &count);
    count = checkedCount(r, "face", count, MAX_TABLE_ENTRIES);
    std::free(o.faces);
    o.faces = count > 0 ? static_cast<MqoFace *>(std::calloc(count, sizeof(MqoFace))) : nullptr;
    o.faceCount = o.faces ? count : 0;
    int index = 0;
    bool reported = false;
    // Line number and table index go together, so a surplus line is counted but not stored.
    while (nextLine(r) && !endsChunk(r.line)) {
        if (index < o.faceCount) {
            readFaceLine(r.line, o.faces[index]);
        } else if (!reported) {
            std::printf("%s: object %s: face chunk holds more lines than its count %d; the rest are ignored\n",
                        r.fileName, o.name, o.faceCount);
            reported = true;
        }
        index++;
    }
}

void readObjectChunk(MqoReader &r, MqoFileObject &o)
{
    // The name runs to the first blank and keeps its quotes: Object "body" { gives "body" with
    // both quote marks.
    std::sscanf(r.line, "Object %255s", o.name);
    while (nextLine(r) && !endsChunk(r.line)) {
        const char *line = r.line;
        // strstr finds the word anywhere on the line, but sscanf stores a value only when the line
        // begins with it, leading blanks aside.
        if (std::strstr(line, "visible "))
            std::sscanf(line, " visible %d", &o.visible);
        if (std::strstr(line, "shading "))
            std::sscanf(line, " shading %d", &o.shading);
        if (std::strstr(line, "facet "))
            std::sscanf(line, " facet %f", &o.facet);
        // Chained, because a chunk reader overwrites the buffer that line points into; a further
        // test after it would look at the chunk's last line. Each reader uses up its own closing
        // brace, so the brace that ends this loop is the object's.
        if (std::strstr(line, "vertex "))
            readVertexChunk(r, o);
        else if (std::strstr(line, "BVertex"))
            readRawVertexChunk(r, o);
        else if (std::strstr(line, "face "))
            readFaceChunk(r, o);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] checks that keep a damaged file inside its tables
//-----------------------------------------------------------------------------

// Faces naming vertices outside the table take part in nothing; faces naming
// a material outside the table keep their shape for the normals but draw nothing.
void checkFaces(const MqoReader &r, MqoFileObject &o)
{
    // Without a material table, material 0 is still accepted: buildObject gives such a model one
    // white group. Both places have to use the same limit, as buildObject indexes its counts by
    // material without a test.
    int materialLimit = r.materialCount > 0 ? r.materialCount : 1;
    int badVertex = 0, badMaterial = 0, firstBadVertex = -1, firstBadMaterial = -1;
    for (int i = 0; i < o.faceCount; i++) {
        MqoFace &f = o.faces[i];
        // Every face counts towards the groups, whatever its corner count.
        if (f.material >= materialLimit) {
            if (badMaterial++ == 0)
                firstBadMaterial = i;
            f.material = -1;
        }
        if (f.n != 3 && f.n != 4)
            continue;
        for (int k = 0; k < f.n; k++) {
            if (f.v[k] < 0 || f.v[k] >= o.vertexCount) {
                // One bad corner strikes out the whole face: n = 0 makes triangleCount return 0,
                // so its indices are not used again. The break counts a face once however many of
                // its corners are bad.
                if (badVertex++ == 0)
                    firstBadVertex = i;
                f.n = 0;
                break;
            }
        }
    }
    if (badVertex)
        std::printf("%s: object %s: %d face(s) name vertices outside the vertex table (%d vertices), first face %d;"
                    " skipped\n",
                    r.fileName, o.name, badVertex, o.vertexCount, firstBadVertex);
    if (badMaterial)
        std::printf("%s: object %s: %d face(s) name materials outside the material table (%d materials), first face"
                    " %d; drawn with no material\n",
                    r.fileName, o.name, badMaterial, r.materialCount, firstBadMaterial);
}

//-----------------------------------------------------------------------------
// [SECTION] geometry
//-----------------------------------------------------------------------------

struct Vec3 {
    double x, y, z;
};

// Does not test the index; checkFaces has to have run on the object first.
Vec3 point(const MqoFileObject &o, int index)
{
    const float *v = o.vertices[index];
    return {v[0], v[1], v[2]};
}

// Unit vector of (p0 - p1) x (p2 - p1); zero for a degenerate triangle.
Vec3 faceNormal(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2)
{
    // Corners (1,0,0), (0,0,0), (0,1,0) give (0,0,1): the normal points to the side from which
    // they run clockwise, which mqoDrawModel makes the front.
    Vec3 a = {p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    Vec3 b = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    Vec3 n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0) {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    return n;
}

// Corner triples of a face's triangles: (c0 c1 c2), then (c0 c2 c3) for a quad.
const int TRIANGLE_CORNERS[2][3] = {{0, 1, 2}, {0, 2, 3}};

int triangleCount(const MqoFace &f)
{
    // 0 also covers the faces that checkFaces struck out, so the loops over triangles pass them by
    // without a test of their own.
    return f.n == 3 ? 1 : (f.n == 4 ? 2 : 0);
}

Vec3 triangleNormal(const MqoFileObject &o, const MqoFace &f, int t)
{
    const int *c = TRIANGLE_CORNERS[t];
    return faceNormal(point(o, f.v[c[0]]), point(o, f.v[c[1]]), point(o, f.v[c[2]]));
}

// Unweighted sum of the face normals at each vertex, made unit length.
std::vector<Vec3> smoothedNormals(const MqoFileObject &o)
{
    std::vector<Vec3> normals(o.vertexCount, Vec3{0, 0, 0});
    for (int i = 0; i < o.faceCount; i++) {
        const MqoFace &f = o.faces[i];
        for (int t = 0; t < triangleCount(f); t++) {
            Vec3 n = triangleNormal(o, f, t);
            // Corners 0 and 2 of a quad lie in both of its triangles, so they receive its normal
            // twice and corners 1 and 3 once.
            for (int k : TRIANGLE_CORNERS[t]) {
                Vec3 &s = normals[f.v[k]];
                s.x += n.x;
                s.y += n.y;
                s.z += n.z;
            }
        }
    }
    for (Vec3 &s : normals) {
        double length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        // The sum is zero for a vertex no triangle uses, or where opposite normals cancel; it then
        // stays zero instead of being divided by zero.
        if (length > 0.0) {
            s.x /= length;
            s.y /= length;
            s.z /= length;
        }
    }
    return normals;
}

// The smoothed normal where it stays within the smoothing angle of the face.
Vec3 cornerNormal(const Vec3 &smoothed, const Vec3 &face, double facet)
{
    double dot = smoothed.x * face.x + smoothed.y * face.y + smoothed.z * face.z;
    // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
    if (dot < -1.0 || dot > 1.0)
        return smoothed;
    // Where two faces meet at a right angle with equal weight, the smoothed normal lies 45 degrees
    // from each: a facet of 60 rounds the edge, one of 30 keeps it sharp with the face's own
    // normal.
    double angle = std::acos(dot) * 180.0 / M_PI;
    return angle <= facet ? smoothed : face;
}

//-----------------------------------------------------------------------------
// [SECTION] building a model object
//-----------------------------------------------------------------------------

void fillGroup(const MqoFileObject &o, const std::vector<Vec3> &normals, int material, double scale,
               MqoMaterialGroup &g)
{
    // Counts the vertices written. It ends at g.vertexCount because buildObject counted the same
    // faces with the same triangleCount, which is what keeps the writes inside the array.
    int out = 0;
    for (int i = 0; i < o.faceCount; i++) {
        const MqoFace &f = o.faces[i];
        if (f.material != material)
            continue;
        for (int t = 0; t < triangleCount(f); t++) {
            Vec3 face = triangleNormal(o, f, t);
            // k is the corner within the face and f.v[k] the vertex it names: uv belong to the
            // corner, position and smoothed normal to the vertex.
            for (int k : TRIANGLE_CORNERS[t]) {
                const float *v = o.vertices[f.v[k]];
                Vec3 n = cornerNormal(normals[f.v[k]], face, o.facet);
                float *position, *normal;
                // The same flag decided which of the two arrays buildObject allocated; the other
                // pointer is null.
                if (g.useTexture) {
                    MqoVertexNT &dst = g.texturedVertices[out++];
                    position = dst.position;
                    normal = dst.normal;
                    dst.uv[0] = f.uv[k][0];
                    dst.uv[1] = f.uv[k][1];
                } else {
                    MqoVertexN &dst = g.vertices[out++];
                    position = dst.position;
                    normal = dst.normal;
                }
                // The scale applies to positions alone. Normals come from the unscaled vertices
                // and are already of unit length.
                for (int c = 0; c < 3; c++)
                    position[c] = static_cast<float>(v[c] * scale);
                normal[0] = static_cast<float>(n.x);
                normal[1] = static_cast<float>(n.y);
                normal[2] = static_cast<float>(n.z);
            }
        }
    }
}

void uploadGroup(MqoMaterialGroup &g)
{
    if (!gMqoVertexBufferAvailable)
        return;
    const void *data = g.useTexture ? static_cast<const void *>(g.texturedVertices) : g.vertices;
    // Each layout has its own vertex size, and the count is widened before the product is formed.
    GLsizeiptrARB bytes = static_cast<GLsizeiptrARB>(g.vertexCount) *
                          (g.useTexture ? sizeof(MqoVertexNT) : sizeof(MqoVertexN));
    pglGenBuffersARB(1, &g.buffer);
    pglBindBufferARB(GL_ARRAY_BUFFER_ARB, g.buffer);
    // OpenGL copies the data here. The client array is kept all the same and freed in
    // releaseObject.
    pglBufferDataARB(GL_ARRAY_BUFFER_ARB, bytes, data, GL_STATIC_DRAW_ARB);
    // Left bound, the buffer would turn every later client-array pointer into an offset.
    pglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void releaseObject(MqoObject &object)
{
    for (int i = 0; i < object.groupCount; i++) {
        MqoMaterialGroup &g = object.groups[i];
        // A group without vertices owns neither arrays nor a buffer: buildObject skips it before
        // allocating, or sets its count to 0 when memory runs out.
        if (g.vertexCount <= 0)
            continue;
        if (gMqoVertexBufferAvailable)
            pglDeleteBuffersARB(1, &g.buffer);
        // One of the two is null, which free accepts. The texture is not deleted here, as it came
        // from the texture pool.
        std::free(g.vertices);
        std::free(g.texturedVertices);
    }
    // Cleared afterwards so that releasing the same object again does nothing.
    std::free(object.groups);
    object.groups = nullptr;
    object.groupCount = 0;
}

// Turns one object of the file into the next slot of the model: count vertices per material, then
// allocate, fill and upload one group for each. checkFaces and loadTextures have to come first,
// since indices are used untested and texture numbers are copied here.
void buildObject(MqoModel *model, const MqoReader &r, const MqoFileObject &o, double scale)
{
    MqoObject &object = model->objects[model->objectCount];
    std::memcpy(object.name, o.name, sizeof object.name);
    object.visible = o.visible;
    // Shading 0 in the file means flat.
    object.flatShading = o.shading == 0 ? 1 : 0;

    // One counter per material, or a single one when the file has no material table.
    std::vector<int> counts(r.materialCount > 0 ? r.materialCount : 1, 0);
    int groupCount = 0;
    for (int i = 0; i < o.faceCount; i++) {
        const MqoFace &f = o.faces[i];
        if (f.material < 0)
            continue;
        // A triangle adds 3 vertices and a quad 6, as corners are written out for each triangle
        // and not shared.
        counts[f.material] += 3 * triangleCount(f);
        // The group index is the material index, so faces naming materials 0 and 3 give four
        // groups, of which 1 and 2 stay empty.
        if (f.material + 1 > groupCount)
            groupCount = f.material + 1;
    }
    object.groupCount = groupCount;
    object.groups =
        groupCount > 0 ? static_cast<MqoMaterialGroup *>(std::calloc(groupCount, sizeof(MqoMaterialGroup))) : nullptr;
    // Without memory for the groups the object remains in the model but draws nothing.
    if (!object.groups)
        object.groupCount = 0;

    std::vector<Vec3> normals = smoothedNormals(o);
    for (int i = 0; i < object.groupCount; i++) {
        MqoMaterialGroup &g = object.groups[i];
        g.vertexCount = counts[i];
        // Tells mqoDrawModel whether the group has material values to set.
        g.materialValid = r.materialCount > 0 ? 1 : 0;
        if (g.vertexCount == 0)
            continue;
        if (r.materialCount > 0) {
            const MqoFileMaterial &m = r.materials[i];
            std::memcpy(g.diffuse, m.diffuse, sizeof g.diffuse);
            std::memcpy(g.ambient, m.ambient, sizeof g.ambient);
            std::memcpy(g.specular, m.specular, sizeof g.specular);
            std::memcpy(g.emission, m.emission, sizeof g.emission);
            std::memcpy(g.colour, m.colour, sizeof g.colour);
            g.power = m.power;
            g.useTexture = m.useTexture;
            if (g.useTexture)
                g.texture = m.texture;
        } else {
            // No material table: the group is plain and white.
            g.useTexture = 0;
            for (float &c : g.colour)
                c = 1.0f;
        }
        if (g.useTexture)
            g.texturedVertices = static_cast<MqoVertexNT *>(std::calloc(g.vertexCount, sizeof(MqoVertexNT)));
        else
            g.vertices = static_cast<MqoVertexN *>(std::calloc(g.vertexCount, sizeof(MqoVertexN)));
        if (!g.vertices && !g.texturedVertices) {
            std::printf("%s: object %s: no memory for %d vertices; material %d skipped\n", r.fileName, o.name,
                        g.vertexCount, i);
            // The count marks the group as empty, so that drawing and releasing both pass it by.
            g.vertexCount = 0;
            continue;
        }
        fillGroup(o, normals, i, scale, g);
        uploadGroup(g);
    }

    model->objectCount++;
    // The model keeps at most MQO_MAX_OBJECTS - 1 objects. Stepping the count back leaves the last
    // slot free, so each further object is built in it and released again instead of running past
    // the array.
    if (model->objectCount >= MQO_MAX_OBJECTS) {
        std::printf("MQOファイル読み込み：　最大オブジェクト数を超えました[%d]\n", model->objectCount);
        model->objectCount = MQO_MAX_OBJECTS - 1;
        // The uncounted last slot is never drawn or deleted: release it now.
        releaseObject(model->objects[model->objectCount]);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] textures
//-----------------------------------------------------------------------------

// Joins the model's directory to a name without a drive; false when the
// result does not fit.
bool texturePath(const char *directory, const char *name, char *out)
{
    // A colon marks a name with a drive, which is used as it stands.
    if (std::strchr(name, ':'))
        return std::snprintf(out, MQO_NAME_SIZE, "%s", name) < MQO_NAME_SIZE;
    return std::snprintf(out, MQO_NAME_SIZE, "%s%s", directory, name) < MQO_NAME_SIZE;
}

void loadTextures(MqoReader &r)
{
    const char *fileName = r.fileName;
    const char *backslash = std::strrchr(fileName, '\\');
    const char *slash = std::strrchr(fileName, '/');
    // Either separator may occur in the path; the one further right ends the directory.
    const char *last = backslash > slash ? backslash : slash;
    char directory[MQO_NAME_SIZE] = "";
    if (last) {
        // The + 1 keeps the separator, so "data/a.mqo" gives "data/" and a texture name can be
        // appended directly.
        size_t length = static_cast<size_t>(last - fileName + 1);
        if (length >= sizeof directory)
            length = sizeof directory - 1;
        std::memcpy(directory, fileName, length);
        directory[length] = '\0';
    }
    for (int i = 0; i < r.materialCount; i++) {
        MqoFileMaterial &m = r.materials[i];
        if (m.useTexture != 1)
            continue;
        char texture[MQO_NAME_SIZE], alpha[MQO_NAME_SIZE];
        if (!texturePath(directory, m.textureFile, texture)) {
            std::printf("%s: material %d: texture path %s%s is longer than %d characters; drawn without it\n",
                        fileName, i, directory, m.textureFile, MQO_NAME_SIZE - 1);
            // The group stays a textured one with uv, and this value is what drawing binds.
            m.texture = MQO_NO_TEXTURE;
            continue;
        }
        bool hasAlpha = m.alphaFile[0] != '\0';
        if (hasAlpha && !texturePath(directory, m.alphaFile, alpha)) {
            std::printf("%s: material %d: alpha-plane path %s%s is longer than %d characters; drawn without it\n",
                        fileName, i, directory, m.alphaFile, MQO_NAME_SIZE - 1);
            // Only the alpha plane is dropped; the colour texture is still loaded.
            hasAlpha = false;
        }
        m.texture = mqoSetTexturePool(texture, hasAlpha ? alpha : nullptr);
    }
}

// Can run as soon as the objects are built, because buildObject copies the values it needs and
// leaves no pointer into these tables in the model.
void freeReader(MqoReader &r)
{
    for (MqoFileObject &o : r.objects) {
        std::free(o.faces);
        std::free(o.vertices);
    }
    r.objects.clear();
    std::free(r.materials);
    r.materials = nullptr;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] the loader's entry points
//-----------------------------------------------------------------------------

void mqoInitLoader()
{
    // Starts with a reset texture pool, so textures have to be loaded after this call.
    mqoResetTexturePool();
    gMqoVertexBufferAvailable = hasGLExtension("GL_ARB_vertex_buffer_object") ? 1 : 0;
    if (gMqoVertexBufferAvailable) {
        pglGenBuffersARB = reinterpret_cast<PFNGLGENBUFFERSARBPROC>(getGLProcAddress("glGenBuffersARB"));
        pglBindBufferARB = reinterpret_cast<PFNGLBINDBUFFERARBPROC>(getGLProcAddress("glBindBufferARB"));
        pglBufferDataARB = reinterpret_cast<PFNGLBUFFERDATAARBPROC>(getGLProcAddress("glBufferDataARB"));
        pglDeleteBuffersARB = reinterpret_cast<PFNGLDELETEBUFFERSARBPROC>(getGLProcAddress("glDeleteBuffersARB"));
        // A driver that names the extension but lacks an entry point draws from client arrays.
        if (!pglGenBuffersARB || !pglBindBufferARB || !pglBufferDataARB || !pglDeleteBuffersARB)
            gMqoVertexBufferAvailable = 0;
    }
    // The pointers go back to null as a set, also when only some of the four were found, so that
    // they agree with the flag.
    if (!gMqoVertexBufferAvailable) {
        pglGenBuffersARB = nullptr;
        pglBindBufferARB = nullptr;
        pglBufferDataARB = nullptr;
        pglDeleteBuffersARB = nullptr;
    }
    gMqoLoaderReady = 1;
}

// Gives 0 only when the file cannot be opened; a damaged or empty one still counts as loaded.
int mqoLoadModel(MqoModel *model, const char *fileName, double scale)
{
    FILE *fp = openFile(fileName, "rb");
    if (!fp)
        return 0;
    return mqoLoadModelFromStream(model, fp, fileName, scale);
}

// Reads the whole stream into tables first and builds the model afterwards, so materials may stand
// before or after the objects that use them. Takes over fp and closes it. Objects are added behind
// model->objectCount, so a new model has to come in zeroed.
int mqoLoadModelFromStream(MqoModel *model, FILE *fp, const char *fileName, double scale)
{
    // Fully opaque: mqoDrawModel divides this by 255.
    model->opacity = 255;
    MqoReader r = {};
    r.fp = fp;
    r.fileName = fileName;
    while (std::fgets(r.line, LINE_SIZE, fp)) {
        // The chunk reader reuses the line buffer; the Object test belongs to this line.
        bool objectLine = std::strstr(r.line, "Object") != nullptr;
        if (std::strstr(r.line, "Material")) {
            char topLine[LINE_SIZE];
            // Put back after the chunk is read, because readObjectChunk takes the object's name
            // from the same buffer.
            std::memcpy(topLine, r.line, LINE_SIZE);
            readMaterialChunk(r);
            std::memcpy(r.line, topLine, LINE_SIZE);
        }
        if (objectLine) {
            r.objects.push_back(MqoFileObject{});
            // The reference into the vector holds during the call, since nothing is added to it
            // until the object is read.
            readObjectChunk(r, r.objects.back());
        }
    }
    std::fclose(fp);
    if (r.endedInsideChunk)
        std::printf("%s: the file ends inside a chunk; what was read before is used\n", fileName);
    if (r.objects.empty())
        std::printf("%s: no Object chunk (an empty file, or not an MQO model); the model draws nothing\n", fileName);

    // Order matters from here on: texture numbers are set before buildObject copies them, and each
    // object's faces are checked before they are used as indices.
    loadTextures(r);
    for (MqoFileObject &o : r.objects) {
        checkFaces(r, o);
        buildObject(model, r, o, scale);
    }
    freeReader(r);
    return 1;
}

// Releases what the objects own but not the MqoModel itself, which mqoCreateModel allocated
// separately. A second call on the same model finds no groups left and does nothing.
void mqoDeleteModel(MqoModel *model)
{
    if (!model)
        return;
    for (int i = 0; i < model->objectCount; i++)
        releaseObject(model->objects[i]);
}

MqoModel *mqoCreateModel(const char *fileName, double scale)
{
    if (!gMqoLoaderReady)
        mqoInitLoader();
    // calloc gives the zero objectCount that loading starts from.
    MqoModel *model = static_cast<MqoModel *>(std::calloc(1, sizeof(MqoModel)));
    if (!model)
        return nullptr;
    if (!mqoLoadModel(model, fileName, scale)) {
        mqoDeleteModel(model);
        std::free(model);
        return nullptr;
    }
    return model;
}

// Back to the state before mqoInitLoader; the next mqoCreateModel sets everything up anew. Models
// are to be deleted before this call: with the flag at 0, releaseObject frees their arrays but no
// longer their buffer objects.
void mqoResetLoader()
{
    gMqoLoaderReady = 0;
    gMqoVertexBufferAvailable = 0;
    pglGenBuffersARB = nullptr;
    pglBindBufferARB = nullptr;
    pglBufferDataARB = nullptr;
    pglDeleteBuffersARB = nullptr;
    mqoResetTexturePool();
}
