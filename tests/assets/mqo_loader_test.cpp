/*
 * Loads MQO files into a zeroed model without an OpenGL context and checks both the resulting
 * objects and the text the loader prints. The fixture keeps one model per test; load stores the
 * return value in result and returns the output, and loadText first writes its text to a temporary
 * file. Loading appends to the model, so tests that run several cases on it delete its content and
 * zero it between them. Fixture files are named by relative paths, which ties the tests to the
 * working directory. Damaged input is judged by its message and by whether the intact object
 * before it survives.
 */
#include "asset_files.h"

#include "assets/mqo_model.h"
#include "assets/texture_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Loads a file into a fresh model; the loader runs without vertex buffers.
class MqoLoad : public testing::Test {
protected:
    // The model has to start zeroed, because loading appends after the objects already counted in
    // it.
    void SetUp() override
    {
        mqoResetLoader();
        model = static_cast<MqoModel *>(std::calloc(1, sizeof(MqoModel)));
    }
    // Also runs after a test that has deleted the model itself, so mqoDeleteModel has to accept a
    // model that is already emptied.
    void TearDown() override
    {
        mqoDeleteModel(model);
        std::free(model);
        mqoResetLoader();
    }
    // Returns what the loader printed; its return value goes to result. A repeated call adds to
    // the same model.
    std::string load(const std::string &path, double scale = 1.0)
    {
        return captureStdout([&] { result = mqoLoadModel(model, path.c_str(), scale); });
    }
    // Overwrites the same temporary file on each call, so the text of an earlier call is gone,
    // while the objects loaded from it stay in the model.
    std::string loadText(const std::string &text, double scale = 1.0)
    {
        return load(writeTestFile("model.mqo", textBytes(text)), scale);
    }
    // Does no range check; a test has to assert objectCount and groupCount before it asks for a
    // group.
    const MqoMaterialGroup &group(int object, int g) { return model->objects[object].groups[g]; }

    MqoModel *model = nullptr;
    // Starts at -1, which is neither of the loader's answers: 1 for a file that was opened, 0 for
    // one that was not.
    int result = -1;
};

// Compares as many components as the list has, so two values serve for texture coordinates and
// four for colours. The tolerance absorbs float rounding.
void expectVec(const float *actual, std::initializer_list<float> expected)
{
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(actual[i], e, 1e-5) << "component " << i;
        i++;
    }
}

// One triangle on material 0 in a file without materials. It loads as one group of three vertices,
// the measure the damaged files are checked against.
const char *SOUND_OBJECT = "Object \"sound\" {\n visible 15\n shading 1\n facet 59.5\n vertex 3 {\n  0 0 0\n  1 0 0\n"
                           "  0 1 0\n }\n face 1 {\n  3 V(0 1 2) M(0)\n }\n}\n";

// Wraps chunks into a visible, flat-shaded object. The body has to end with a newline, since the
// closing brace follows it directly.
std::string objectText(const std::string &name, const std::string &body)
{
    return "Object \"" + name + "\" {\n visible 15\n shading 1\n facet 59.5\n" + body + "}\n";
}

TEST_F(MqoLoad, ReadsTheSubsetOfTheFixture)
{
    std::string out = load("tests/assets/data/subset.mqo", 2.0);
    ASSERT_EQ(result, 1);
    // Set by a load that opened its file; the missing-file test finds 0 here instead.
    EXPECT_EQ(model->opacity, 255);
    ASSERT_EQ(model->objectCount, 2);

    const MqoObject &quads = model->objects[0];
    // The name keeps its quotation marks from the file.
    EXPECT_STREQ(quads.name, "\"quads\"");
    EXPECT_EQ(quads.visible, 15);
    EXPECT_EQ(quads.flatShading, 1);
    ASSERT_EQ(quads.groupCount, 3);   // M(0) and M(2) are used; the 2-corner face adds no triangle

    const MqoMaterialGroup &red = group(0, 0);
    EXPECT_EQ(red.materialValid, 1);
    EXPECT_EQ(red.useTexture, 0);
    // The quad is split into two triangles, so four corners become six vertices.
    ASSERT_EQ(red.vertexCount, 6);
    expectVec(red.colour, {1.0f, 0.5f, 0.25f, 0.8f});
    // Each light colour is the base colour times one factor, with the alpha left alone: 1, 0.5,
    // 0.25 times 0.5 gives 0.5, 0.25, 0.125 and alpha stays 0.8. The factors below are 0.2, 0.1
    // and 0.4.
    expectVec(red.diffuse, {0.5f, 0.25f, 0.125f, 0.8f});
    expectVec(red.ambient, {0.2f, 0.1f, 0.05f, 0.8f});
    expectVec(red.emission, {0.1f, 0.05f, 0.025f, 0.8f});
    expectVec(red.specular, {0.4f, 0.2f, 0.1f, 0.8f});
    EXPECT_FLOAT_EQ(red.power, 12.0f);
    // The quad's corners c0 c1 c2 c0 c2 c3, scaled by 2.
    const float corners[6][3] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    for (int i = 0; i < 6; i++)
        expectVec(red.vertices[i].position, {corners[i][0], corners[i][1], corners[i][2]});

    // Material 1 is used by no face but keeps its place, so that a group's index equals its
    // material's index.
    EXPECT_EQ(group(0, 1).vertexCount, 0);
    EXPECT_EQ(group(0, 1).materialValid, 1);

    const MqoMaterialGroup &decal = group(0, 2);
    EXPECT_EQ(decal.useTexture, 1);
    // The image could not be loaded here, yet the group still counts as textured and keeps its
    // texture coordinates.
    EXPECT_EQ(decal.texture, MQO_NO_TEXTURE);
    ASSERT_EQ(decal.vertexCount, 3);
    // Textured groups keep their corners in an array of their own, because these vertices carry uv
    // values as well.
    ASSERT_NE(decal.texturedVertices, nullptr);
    expectVec(decal.texturedVertices[1].uv, {1.0f, 0.0f});
    expectVec(decal.texturedVertices[2].uv, {0.5f, 1.0f});
    // The scale 2 applies to positions only; the texture coordinates above stay between 0 and 1.
    expectVec(decal.texturedVertices[2].position, {10.0f, 10.0f, 16.0f});

    // A hidden object is loaded in full, with its groups and vertices; visible 0 is merely
    // recorded for drawing.
    const MqoObject &hidden = model->objects[1];
    EXPECT_EQ(hidden.visible, 0);
    EXPECT_EQ(hidden.flatShading, 0);
    ASSERT_EQ(hidden.groupCount, 2);
    EXPECT_EQ(group(1, 1).useTexture, 1);
    EXPECT_EQ(group(1, 1).vertexCount, 3);

    // Texture names: joined to the model's directory unless they name a drive.
    EXPECT_EQ(countOf(out, "[tests/assets/data/wood.bmp]"), 1) << out;
    // The resolved path shows in the output because the lookup of the image fails and prints it in
    // brackets. This name starts with a drive, so the model's directory is not put before it.
    EXPECT_EQ(countOf(out, "[C:tex\\abs.tga]"), 1) << out;
    EXPECT_EQ(countOf(out, "[tests/assets/data/decal_a.tga]"), 1) << out;
}

TEST_F(MqoLoad, TexturePathsJoinBackslashDirectories)
{
    std::string dir = testing::TempDir() + "win_dir";
    // The result is ignored, as the directory may be left from an earlier run.
    mkdir(dir.c_str(), 0755);
    writeTestFile("win_dir/m.mqo", textBytes("Material 1 {\n \"t\" col(1 1 1 1) tex(\"skin.bmp\")\n}\n"));
    // The last separator is a backslash, so a search for slashes alone would cut the path too
    // early and lose "win_dir".
    std::string out = load(testing::TempDir() + "win_dir\\m.mqo");
    EXPECT_EQ(result, 1);
    EXPECT_NE(out.find("[" + testing::TempDir() + "win_dir\\skin.bmp]"), std::string::npos) << out;
}

TEST_F(MqoLoad, WithoutMaterialsOnlyFacesNamingMaterialZeroDrawWhite)
{
    load("tests/assets/data/no_materials.mqo");
    ASSERT_EQ(model->objectCount, 1);
    ASSERT_EQ(model->objects[0].groupCount, 1);
    const MqoMaterialGroup &g = group(0, 0);
    // No material stands behind this group, so it gets the default colour white.
    EXPECT_EQ(g.materialValid, 0);
    EXPECT_EQ(g.vertexCount, 3);
    expectVec(g.colour, {1, 1, 1, 1});

    // Goes into the same model, so the new object has index 1. Its face has no M() entry and
    // therefore creates no group, in contrast to the M(0) of the first file.
    loadText(objectText("none", " vertex 3 {\n  0 0 0\n  1 0 0\n  0 1 0\n }\n face 1 {\n  3 V(0 1 2)\n }\n"));
    EXPECT_EQ(model->objects[1].groupCount, 0);
}

TEST_F(MqoLoad, RawVertexBlockIsReadAndTheChunkAfterItToo)
{
    // Nine floats of four bytes give the 36 that the Vector line announces.
    const float xyz[9] = {1.5f, -2.0f, 3.25f, 4.0f, 5.0f, 6.0f, -7.0f, 8.5f, 9.0f};
    Bytes raw(reinterpret_cast<const unsigned char *>(xyz), reinterpret_cast<const unsigned char *>(xyz) + 36);
    // The raw bytes may contain any value, including newlines and braces, so they have to be
    // skipped by count. The face chunk behind them is found only if reading resumes at the right
    // byte.
    Bytes file = textBytes("Object \"raw\" {\n visible 15\n shading 1\n facet 59.5\n BVertex 3 {\n  Vector 3 [36]\n") + raw +
                 textBytes("\n }\n face 1 {\n  3 V(0 1 2) M(0)\n }\n}\nEof\n");
    std::string out = load(writeTestFile("raw.mqo", file));
    EXPECT_EQ(out, "");
    ASSERT_EQ(model->objectCount, 1);
    ASSERT_EQ(model->objects[0].groupCount, 1);
    const MqoMaterialGroup &g = group(0, 0);
    ASSERT_EQ(g.vertexCount, 3);
    for (int i = 0; i < 3; i++)
        expectVec(g.vertices[i].position, {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
}

// A roof: two quads meeting at a ridge at 90 degrees. Ridge vertex 2 lies in
// both triangles of the left quad and one of the right, and the sums are not
// weighted by area: its smoothed normal is (2 left + right), 26.57 degrees
// from the left face.
TEST_F(MqoLoad, FacetChoosesBetweenSmoothedAndFaceNormals)
{
    // The limits 26 and 27 enclose the angle of 26.57 degrees, whose tangent is 1/2; 0 and 180 are
    // the ends of the range.
    const struct {
        float facet;
        bool smoothed;
    } cases[] = {{0.0f, false}, {26.0f, false}, {27.0f, true}, {180.0f, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.facet);
        // Deleting alone is not enough between cases: objectCount keeps its value, and the next
        // load would append behind the old objects. Zeroing without deleting would leak the
        // arrays.
        mqoDeleteModel(model);
        std::memset(model, 0, sizeof *model);
        char facet[32];
        std::snprintf(facet, sizeof facet, " facet %.1f\n", c.facet);
        loadText("Object \"roof\" {\n visible 15\n shading 1\n" + std::string(facet) +
                 " vertex 6 {\n  -10 0 -10\n  -10 10 -10\n  0 10 0\n  0 0 0\n  10 10 -10\n  10 0 -10\n }\n"
                 " face 2 {\n  4 V(0 3 2 1) M(0)\n  4 V(3 5 4 2) M(0)\n }\n}\n");
        // Two quads of two triangles each, 2 * 2 * 3 corners; none is shared between triangles.
        ASSERT_EQ(group(0, 0).vertexCount, 12);
        // Triangle (c0 c1 c2) = vertices 0, 3, 2; vertex 0 on the eaves has
        // only the left face around it.
        const float *ridge = group(0, 0).vertices[2].normal;
        const float *left = group(0, 0).vertices[0].normal;
        // The left face slopes at 45 degrees, so x and z both have the size 0.7071. fabs leaves
        // the side to which the normal points open.
        EXPECT_NEAR(std::fabs(left[0]), std::sqrt(0.5f), 1e-5);
        EXPECT_NEAR(std::fabs(left[2]), std::sqrt(0.5f), 1e-5);
        if (c.smoothed) {
            // With s = 0.7071, left is (-s, 0, s) and right (s, 0, s) up to sign. Twice left plus
            // right is (-s, 0, 3s), of length s * sqrt(10), which gives 0.316 and 0.949.
            EXPECT_NEAR(std::fabs(ridge[0]), 1.0f / std::sqrt(10.0f), 1e-5);
            EXPECT_NEAR(std::fabs(ridge[2]), 3.0f / std::sqrt(10.0f), 1e-5);
        } else {
            // Below the limit angle the ridge corner takes the normal of its own face, the same as
            // at the eaves.
            expectVec(ridge, {left[0], left[1], left[2]});
        }
    }
}

TEST_F(MqoLoad, FiftiethObjectIsReportedAndNotCounted)
{
    std::string text;
    // Objects o0 to o50: the first 49 are counted, and o49 and o50 each produce the message, hence
    // the 2 below.
    for (int i = 0; i < 51; i++)
        text += objectText("o" + std::to_string(i), " vertex 3 {\n  0 0 0\n  1 0 0\n  0 1 0\n }\n face 1 {\n  3 V(0 1 2) M(0)\n }\n");
    std::string out = loadText(text);
    EXPECT_EQ(countOf(out, "MQOファイル読み込み：　最大オブジェクト数を超えました[50]\n"), 2) << out;
    EXPECT_EQ(model->objectCount, 49);
    EXPECT_STREQ(model->objects[48].name, "\"o48\"");
    EXPECT_EQ(model->objects[48].groups[0].vertexCount, 3);
    // The uncounted slot holds nothing that would leak.
    EXPECT_EQ(model->objects[49].groups, nullptr);
}

TEST_F(MqoLoad, MissingFileLeavesTheModelUntouchedAndCreateGivesNull)
{
    load("tests/assets/data/no_such_model.mqo");
    EXPECT_EQ(result, 0);
    // Still the zero from calloc, so the model was not touched before the file was found to be
    // missing.
    EXPECT_EQ(model->opacity, 0);
    EXPECT_EQ(model->objectCount, 0);
    mqoDeleteModel(nullptr);
    gMqoLoaderReady = 1;   // no context here: skip the extension lookup
    // A failed load gives no model at all, not an empty one, so there is nothing to free.
    EXPECT_EQ(mqoCreateModel("tests/assets/data/no_such_model.mqo", 1.0), nullptr);
}

// Damaged files: each problem is named on standard output and skipped; the
// sound object before it still loads.
TEST_F(MqoLoad, DamagedFilesAreReportedAndTheRestLoads)
{
    // 60 characters and a slash lengthen the paths joined to the model's directory.
    std::string longDir = testing::TempDir() + std::string(60, 'd') + "/";
    mkdir(longDir.c_str(), 0755);
    // The name with ".tga" has 204 characters and would fit the limit of 255 by itself. Joined to
    // the directory it has at least 61 + 204 = 265 and is refused.
    std::string longName(200, 'n');
    // An intact vertex table, so that in the face cases only the face line is at fault.
    const char *tri = " vertex 3 {\n  0 0 0\n  1 0 0\n  0 1 0\n }\n";
    const struct {
        const char *name;
        // Follows the sound object in the file. It is a std::string because the Vector cases
        // contain zero bytes, which would end a C string.
        std::string body;
        // A part of the expected message; the file's path is looked for separately.
        const char *message;
    } cases[] = {
        {"vertex index above the table", objectText("bad", std::string(tri) + " face 1 {\n  3 V(0 1 5) M(0)\n }\n"),
         "1 face(s) name vertices outside the vertex table (3 vertices), first face 0; skipped"},
        {"negative vertex index", objectText("bad", std::string(tri) + " face 1 {\n  3 V(0 -1 2) M(0)\n }\n"),
         "name vertices outside the vertex table"},
        {"quad corner outside", objectText("bad", std::string(tri) + " face 1 {\n  4 V(0 1 2 9) M(0)\n }\n"),
         "name vertices outside the vertex table"},
        {"faces but no vertices", objectText("bad", " face 1 {\n  3 V(0 0 0) M(0)\n }\n"),
         "name vertices outside the vertex table (0 vertices)"},
        {"material index on a face of five corners",
         objectText("bad", std::string(tri) + " face 1 {\n  5 V(0 1 2 0 1) M(7)\n }\n"),
         "name materials outside the material table"},
        {"material index without materials", objectText("bad", std::string(tri) + " face 1 {\n  3 V(0 1 2) M(1)\n }\n"),
         "name materials outside the material table (0 materials)"},
        {"Vector above BVertex",
         objectText("bad", " BVertex 2 {\n  Vector 3 [36]\n" + std::string(36, '\0') + "\n }\n"),
         "Vector count 3 is above the BVertex count 2"},
        {"Vector bytes too few", objectText("bad", " BVertex 3 {\n  Vector 3 [24]\n" + std::string(24, '\0') + "\n }\n"),
         "Vector holds 24 bytes, too few for 3 vertices"},
        {"absurd vertex count", objectText("bad", " vertex 2000000000 {\n  0 0 0\n }\n"),
         "vertex count 2000000000 is above 1000000"},
        {"absurd face count", objectText("bad", std::string(tri) + " face 2000000000 {\n }\n"),
         "face count 2000000000 is above 1000000"},
        {"more vertex lines than counted", objectText("bad", " vertex 1 {\n  0 0 0\n  1 1 1\n  2 2 2\n }\n"),
         "vertex chunk holds more lines than its count 1"},
        {"more face lines than counted",
         objectText("bad", std::string(tri) + " face 1 {\n  3 V(0 1 2) M(0)\n  3 V(0 1 2) M(0)\n }\n"),
         "face chunk holds more lines than its count 1"},
        {"file ends inside an object", "Object \"cut\" {\n visible 15\n vertex 3 {\n  0 0 0\n",
         "the file ends inside a chunk"},
        {"absurd material count", "Material 99999999 {\n}\n", "Material count 99999999 is above 10000"},
        {"more material lines than counted", "Material 1 {\n \"a\" col(1 1 1 1)\n \"b\" col(1 1 1 1)\n}\n",
         "Material chunk holds more lines than its count 1"},
        {"texture path too long", "Material 1 {\n \"t\" col(1 1 1 1) tex(\"" + longName + ".tga\")\n}\n",
         "is longer than 255 characters; drawn without it"},
        {"alpha path too long",
         "Material 1 {\n \"t\" col(1 1 1 1) tex(\"a.tga\") aplane(\"" + longName + ".tga\")\n}\n",
         "alpha-plane path"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mqoDeleteModel(model);
        std::memset(model, 0, sizeof *model);
        std::string path = longDir + "damaged.mqo";
        // writeTestFile puts the temporary directory in front, so this is the same file that path
        // names.
        writeTestFile(std::string(60, 'd') + "/damaged.mqo", textBytes(std::string(SOUND_OBJECT) + c.body));
        std::string out = load(path);
        // Damage inside a file does not make the load fail; only the output tells of it.
        EXPECT_EQ(result, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find(path), std::string::npos) << "the message names the file: " << out;
        // At least one and not exactly one, because the damaged object may be counted with what
        // could be read of it.
        ASSERT_GE(model->objectCount, 1);
        ASSERT_GE(model->objects[0].groupCount, 1);
        EXPECT_EQ(model->objects[0].groups[0].vertexCount, 3);
    }
}

// A file without any object loads as the loader always does, but is named.
TEST_F(MqoLoad, AnEmptyOrGarbageFileIsNamed)
{
    const struct {
        const char *name;
        // The garbage case gives its length 18 explicitly, since its zero bytes would otherwise
        // cut it off after eight.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
        {"materials only", "Metasequoia Document\nFormat Text Ver 1.0\nMaterial 1 {\n \"a\" col(1 1 1 1)\n}\nEof\n"},
    };
    for (const auto &c : cases) {
        mqoDeleteModel(model);
        std::memset(model, 0, sizeof *model);
        const std::string path = writeTestFile("nothing.mqo", textBytes(c.bytes));
        const std::string out = load(path);
        // An opened file counts as loaded even when it holds no object, so a caller has to look at
        // objectCount or the output.
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_EQ(model->objectCount, 0) << c.name;
        EXPECT_NE(out.find(path + ": no Object chunk (an empty file, or not an MQO model)"), std::string::npos)
            << c.name << ": " << out;
    }
}

TEST_F(MqoLoad, DeleteFreesTheArraysAndAcceptsNull)
{
    load("tests/assets/data/subset.mqo");
    mqoDeleteModel(model);
    // objectCount survives the deletion, so the loop does visit the emptied slots. Their null
    // pointers are what lets TearDown delete the same model again without freeing an array twice.
    for (int i = 0; i < model->objectCount; i++) {
        EXPECT_EQ(model->objects[i].groupCount, 0);
        EXPECT_EQ(model->objects[i].groups, nullptr);
    }
    mqoDeleteModel(nullptr);
}

}  // namespace
