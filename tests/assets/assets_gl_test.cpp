// Asset code that needs an OpenGL context: run under Xvfb (label gl).

#include "asset_files.h"

#include "assets/mqo_draw.h"
#include "assets/mqo_model.h"
#include "assets/texture_font.h"
#include "assets/texture_pool.h"
#include "assets/tga_loader.h"
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Sizes the window, the viewport and the aspect of the projection. setUpScene divides them as
// doubles: 200 / 150 gives 1.33, where the integer quotient would be 1 and stretch the picture.
const int WIDTH = 200, HEIGHT = 150;

// The model files of the marker table, each with its scale.
const struct {
    // Relative and written with backslashes, then handed to the loader as it stands. It resolves
    // against the working directory, so the tests have to start in the directory that holds Data.
    const char *path;
    double scale;
} SHIPPED_MODELS[] = {
    {"Data\\Mqo\\Mirror.mqo", 0.64},      {"Data\\Mqo\\PowerMeter.mqo", 0.64}, {"Data\\Mqo\\Laser.mqo", 0.64},
    {"Data\\Mqo\\PBS.mqo", 0.64},         {"Data\\Mqo\\Hologram.mqo", 0.64},   {"Data\\Mqo\\mimora.mqo", 0.258},
    {"Data\\Mqo\\Colimatelens.mqo", 0.64}, {"Data\\nijna_HoloMode.mqo", 0.64}, {"Data\\Mqo\\ObjectLens.mqo", 0.64},
    {"Data\\Mqo\\WavePlate.mqo", 0.64},   {"Data\\Mqo\\Polarizer.mqo", 0.64}, {"Data\\Mqo\\ShieldingSlab.mqo", 0.64},
};

// Fixture with one GL window for the suite and a freshly reset loader for each test. Tests obtain
// models through create and textures through pooled; TearDown gives both back and then looks for
// GL errors.
class AssetsGl : public testing::Test {
protected:
    // Runs once, before the first test of the suite. GL state that a test leaves behind is
    // therefore still there in the next one, which is why some tests put states back at their end.
    static void SetUpTestSuite() { window = glHarnessCreateWindow(WIDTH, HEIGHT, "assets-gl-test"); }
    static void TearDownTestSuite() { glHarnessDestroyWindow(window); }
    // The reset comes before the initialisation, and both come after the suite's window exists,
    // because the extension lookup needs a context.
    void SetUp() override
    {
        // GLUT numbers its windows from 1, so 0 means there is none. A fatal failure here skips
        // the test body, but TearDown still runs.
        ASSERT_GT(window, 0);
        mqoResetLoader();
        mqoInitLoader();
    }
    // Releases what the test made while the context still exists, since the models' vertex buffers
    // and the pool's textures are GL objects.
    void TearDown() override
    {
        // mqoDeleteModel releases what a model holds, not the struct itself, so the struct needs
        // its own free.
        for (MqoModel *m : models) {
            mqoDeleteModel(m);
            std::free(m);
        }
        mqoClearTexturePool();
        mqoResetLoader();
        // Catches a GL error raised anywhere in the test and not read until now. A test that
        // provokes an error on purpose has to fetch it itself beforehand.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Loads a model and notes it for TearDown, so a test must not free the result. A failed load
    // gives null, which is passed on but not noted.
    MqoModel *create(const char *path, double scale)
    {
        MqoModel *m = mqoCreateModel(path, scale);
        if (m)
            models.push_back(m);
        return m;
    }
    // Requests a texture from the pool and returns its GL name or MQO_NO_TEXTURE. An empty alpha
    // string becomes a null pointer, meaning no alpha plane. The printed text replaces the content
    // of out, if given.
    unsigned int pooled(const std::string &texture, const std::string &alpha, std::string *out = nullptr)
    {
        // Writable copies, because the pool may rewrite a name, as it does for ".BMP". 512 bytes
        // let the 304-character name of the failure test arrive uncut, well past the limit of 259.
        char t[512], a[512];
        std::snprintf(t, sizeof t, "%s", texture.c_str());
        std::snprintf(a, sizeof a, "%s", alpha.c_str());
        unsigned int name = 0;
        // captureStdout returns only the printed text, so the texture name leaves the call through
        // the captured variable.
        std::string printed = captureStdout([&] { name = mqoSetTexturePool(t, alpha.empty() ? nullptr : a); });
        if (out)
            *out = printed;
        return name;
    }

    // Static because the suite's set-up runs without a fixture object. It stays 0 until a window
    // is made, the value SetUp rejects.
    static int window;
    // Models owned by the running test. gtest builds a new fixture object for each test, so the
    // list starts empty.
    std::vector<MqoModel *> models;
};
int AssetsGl::window = 0;

// Camera, lights and depth as the trainer's scene sets them, looking at a
// component standing on its marker.
void setUpScene()
{
    glViewport(0, 0, WIDTH, HEIGHT);
    // The grey comes back from the frame buffer as 127 in each channel (0.5 * 255 = 127.5). The
    // pixel count in the drawing comparison relies on that number.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, static_cast<double>(WIDTH) / HEIGHT, 10.0, 3000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The fourth component 0 makes this a direction, not a position. It is set while the modelview
    // matrix is still the identity, so the light keeps its direction relative to the camera.
    const float light[4] = {0, 20, 50, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // The scene's up axis is z. The eye stands about 343 units from the point it looks at, well
    // between the near plane at 10 and the far plane at 3000.
    gluLookAt(150, -300, 200, 0, -30, 50, 0, 0, 1);
    // Issued after the camera, so it acts on the vertices first: the model's y axis turns onto the
    // scene's z axis and the component stands upright.
    glRotated(90, 1, 0, 0);
}

// Draws one model on a cleared picture and reads it back before any buffer swap, so consecutive
// calls do not mix their results.
GlPixels drawAndRead(const MqoModel *model)
{
    setUpScene();
    mqoDrawModel(model);
    return glHarnessReadBack();
}

TEST_F(AssetsGl, ShippedModelsLoadWithoutMessagesAndShareTheirTextures)
{
    // Without the extension the groups would get no buffers and the handle check below would fail
    // for each filled group, so the test stops here with the reason.
    ASSERT_EQ(gMqoVertexBufferAvailable, 1) << "llvmpipe offers GL_ARB_vertex_buffer_object";
    for (const auto &entry : SHIPPED_MODELS) {
        SCOPED_TRACE(entry.path);
        MqoModel *model = nullptr;
        std::string out = captureStdout([&] { model = create(entry.path, entry.scale); });
        ASSERT_NE(model, nullptr);
        // The loaders report problems on standard output, so silence means that nothing in the
        // file was skipped.
        EXPECT_EQ(out, "");
        EXPECT_GE(model->objectCount, 2);
        int vertices = 0;
        for (int i = 0; i < model->objectCount; i++)
            for (int g = 0; g < model->objects[i].groupCount; g++) {
                const MqoMaterialGroup &group = model->objects[i].groups[g];
                vertices += group.vertexCount;
                // A material that no face of the object uses still has a group, but an empty one,
                // and no buffer is demanded of it.
                if (group.vertexCount > 0) {
                    EXPECT_NE(group.buffer, 0u);
                }
                // useTexture stays set when an image could not be read; only the handle tells.
                // This check therefore finds a missing or refused picture.
                if (group.useTexture) {
                    EXPECT_NE(group.texture, MQO_NO_TEXTURE);
                }
            }
        // Summed over the groups of one model, so single groups may be small or empty while a
        // model without geometry fails.
        EXPECT_GT(vertices, 100);
    }
    // The laser's label with its alpha plane, and one hologram picture for two models.
    EXPECT_EQ(gMqoTexturePool.count, 2);
}

// Loads the same file twice, once for each way of drawing. gMqoVertexBufferAvailable is switched
// both for the load and for the draw, so each model is drawn under the setting it was loaded with.
TEST_F(AssetsGl, VertexBuffersAndClientArraysDrawTheSamePixels)
{
    MqoModel *buffered = create("Data\\Mqo\\Laser.mqo", 0.64);
    gMqoVertexBufferAvailable = 0;
    MqoModel *client = create("Data\\Mqo\\Laser.mqo", 0.64);
    ASSERT_TRUE(buffered && client);
    // Proves that the second model really has no buffer; otherwise the comparison would pit one
    // path against itself.
    EXPECT_EQ(client->objects[0].groups[0].buffer, 0u);

    GlPixels fromClient = drawAndRead(client);
    gMqoVertexBufferAvailable = 1;
    GlPixels fromBuffers = drawAndRead(buffered);
    // Comes after both read-backs, since a swap leaves the back buffer's content undefined.
    glutSwapBuffers();

    int drawn = 0;
    // Steps through red, green and blue triples. A pixel counts as drawn when at least one channel
    // differs from the background's 127.
    for (size_t i = 0; i < fromBuffers.rgb.size(); i += 3)
        drawn += fromBuffers.rgb[i] != 127 || fromBuffers.rgb[i + 1] != 127 || fromBuffers.rgb[i + 2] != 127;
    // Of the 200 * 150 = 30000 pixels more than 1000 must be covered, so two blank pictures cannot
    // pass as equal.
    EXPECT_GT(drawn, 1000) << "the laser covers part of the picture";
    EXPECT_TRUE(fromBuffers.rgb == fromClient.rgb);
    glHarnessWritePng(fromBuffers, glHarnessOutputDir() + "/assets_laser.png");
}

// Puts GL into known states, draws once, and checks which of them come back and which keep the
// draw's values. A second pass starts with texturing and blending enabled.
TEST_F(AssetsGl, DrawRestoresWhatItChangesAndLeavesWhatItMay)
{
    MqoModel *laser = create("Data\\Mqo\\Laser.mqo", 0.64);   // plain and textured groups
    MqoModel *mirror = create("Data\\Mqo\\Mirror.mqo", 0.64); // plain groups only
    ASSERT_TRUE(laser && mirror);
    setUpScene();
    GLuint previous = 0;
    glGenTextures(1, &previous);
    // A texture of the test's own, since with 0 bound a draw that merely unbinds would look like
    // one that restores.
    glBindTexture(GL_TEXTURE_2D, previous);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Blend function and shade model start at values other than those expected after the draw, so
    // the later checks cannot pass on leftovers.
    glBlendFunc(GL_ONE, GL_ZERO);
    glShadeModel(GL_FLAT);
    glFrontFace(GL_CCW);
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    GLdouble matrixBefore[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, matrixBefore);

    mqoDrawModel(laser);

    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The buffer binding starts at -1 because 0 is the expected answer; a query that wrote nothing
    // would then be noticed.
    GLint bound = 0, frontFace = 0, depthAfter = 0, arrayBuffer = -1, shade = 0, src = 0, dst = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), previous);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CCW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    GLdouble matrixAfter[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, matrixAfter);
    // Bytewise equality is what restoring a saved matrix gives; undoing a scale by its inverse
    // could leave rounding differences.
    EXPECT_EQ(0, std::memcmp(matrixBefore, matrixAfter, sizeof matrixAfter));
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // Left as the draw set them: shade model, blend function, current colour.
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    // The current colour is expected to be that of the group drawn last, so this also fixes the
    // drawing order: objects and groups by ascending index.
    const MqoObject &last = laser->objects[laser->objectCount - 1];
    const float *lastColour = last.groups[last.groupCount - 1].colour;
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(colour[i], lastColour[i]);

    // Enabled states stay enabled; a plain group does not touch texturing.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // The mirror has only plain groups and the laser mixes both kinds, so the enabled states have
    // to survive either sort of group.
    mqoDrawModel(mirror);
    mqoDrawModel(laser);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The context outlives the test, so both states are switched off again for the next one.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Deleting the bound texture sets the binding back to 0.
    glDeleteTextures(1, &previous);
}

TEST_F(AssetsGl, InvisibleObjectsChangeNothing)
{
    MqoModel *mirror = create("Data\\Mqo\\Mirror.mqo", 0.64);
    ASSERT_NE(mirror, nullptr);
    // With each object hidden, the draw must not even set up its shading or blending.
    for (int i = 0; i < mirror->objectCount; i++)
        mirror->objects[i].visible = 0;
    glShadeModel(GL_FLAT);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glBlendFunc(GL_ONE, GL_ZERO);
    mqoDrawModel(mirror);
    // A null model is accepted and must change as little as the hidden one.
    mqoDrawModel(nullptr);
    GLint shade = 0, src = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(shade, GL_FLAT);
    EXPECT_EQ(src, GL_ONE);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    // Back to GL's default shading for the tests that follow in this context.
    glShadeModel(GL_SMOOTH);
}

TEST_F(AssetsGl, PoolSharesByNameAndReadsOnce)
{
    // The pixel bytes match the headers: 2 * 2 pixels of 3 bytes make 12, and the alpha plane has
    // 2 * 2 of one byte, 4.
    std::string path = writeTestFile("shared.tga", tgaHeader(2, 2, 2, 24) + Bytes(12, 9));
    std::string alphaPath = writeTestFile("shared_a.tga", tgaHeader(3, 2, 2, 8) + Bytes(4, 200));
    unsigned int first = pooled(path, "");
    ASSERT_NE(first, MQO_NO_TEXTURE);
    EXPECT_TRUE(glIsTexture(first));
    std::remove(path.c_str());   // a second read would now fail
    std::string out;
    // The same name is found in the pool without opening the file; an attempt to read it would
    // have left a message in out.
    EXPECT_EQ(pooled(path, "", &out), first);
    EXPECT_EQ(out, "");
    EXPECT_EQ(gMqoTexturePool.count, 1);
    EXPECT_EQ(gMqoTexturePool.entries[0].size, 2);
    EXPECT_EQ(gMqoTexturePool.entries[0].inUse, 255);

    // An entry with an alpha plane is found by its texture name alone.
    std::string other = writeTestFile("with_alpha.tga", tgaHeader(2, 2, 2, 24) + Bytes(12, 3));
    unsigned int withAlpha = pooled(other, alphaPath);
    ASSERT_NE(withAlpha, MQO_NO_TEXTURE);
    // The alpha plane is no part of the search key: a request without one gets the texture that
    // was loaded with one.
    EXPECT_EQ(pooled(other, ""), withAlpha);
    EXPECT_EQ(gMqoTexturePool.count, 2);
}

TEST_F(AssetsGl, UpperCaseBmpIsPooledUnderItsRewrittenName)
{
    // Only the lower-case file exists. The request for ".BMP" opens it because the loader rewrites
    // the ending.
    writeTestFile("skin.bmp", bmpHeader(2, 2) + Bytes(12, 5));
    unsigned int first = pooled(testing::TempDir() + "skin.BMP", "");
    unsigned int second = pooled(testing::TempDir() + "skin.BMP", "");
    ASSERT_NE(first, MQO_NO_TEXTURE);
    // The entry is stored under the rewritten name, so a second request for ".BMP" finds no match
    // and loads the picture again as entry 1.
    EXPECT_NE(second, first);
    EXPECT_EQ(gMqoTexturePool.count, 2);
    EXPECT_EQ(std::string(gMqoTexturePool.entries[1].textureFile), testing::TempDir() + "skin.bmp");
    // Both entries now carry this name, and the search returns the earlier one.
    EXPECT_EQ(pooled(testing::TempDir() + "skin.bmp", ""), first);
}

TEST_F(AssetsGl, FailedRequestsLeaveThePoolUnchanged)
{
    std::string out;
    // Refused for its ending, with a message that names the format as unsupported.
    EXPECT_EQ(pooled(writeTestFile("p.png", Bytes(8, 0)), "", &out), MQO_NO_TEXTURE);
    EXPECT_NE(out.find("このテクスチャは対応できないフォーマット→"), std::string::npos);
    std::string texture = writeTestFile("two.tga", tgaHeader(2, 2, 2, 24) + Bytes(12, 1));
    // A 4 x 4 alpha plane does not fit the 2 x 2 texture, so the pair is refused although each
    // file is complete.
    std::string alpha = writeTestFile("four_a.tga", tgaHeader(3, 4, 4, 8) + Bytes(16, 1));
    EXPECT_EQ(pooled(texture, alpha), MQO_NO_TEXTURE);
    // 300 characters plus ".tga" make 304, above the 259 that an entry can hold.
    EXPECT_EQ(pooled(std::string(300, 'x') + ".tga", "", &out), MQO_NO_TEXTURE);
    EXPECT_NE(out.find("texture name is longer than 259 characters"), std::string::npos) << out;
    EXPECT_EQ(gMqoTexturePool.count, 0);
}

TEST_F(AssetsGl, HundredAndFirstTextureFindsThePoolFull)
{
    // Fills each entry with a file of its own, because a repeated name would be shared and take no
    // new place.
    for (int i = 0; i < MQO_TEXTURE_POOL_SIZE; i++)
        ASSERT_NE(pooled(writeTestFile("t" + std::to_string(i) + ".tga", tgaHeader(2, 1, 1, 24) + Bytes(3, 1)), ""),
                  MQO_NO_TEXTURE);
    std::string out;
    EXPECT_EQ(pooled(writeTestFile("t100.tga", tgaHeader(2, 1, 1, 24) + Bytes(3, 1)), "", &out), MQO_NO_TEXTURE);
    EXPECT_EQ(out, "texture_pool.cpp:mqoSetTexturePool テクスチャ読み込み領域不足\n");
    // Noted before the pool is cleared, so that the GL object itself can be checked for deletion
    // afterwards.
    unsigned int firstName = gMqoTexturePool.entries[0].texture;
    mqoClearTexturePool();
    EXPECT_FALSE(glIsTexture(firstName));
    EXPECT_EQ(gMqoTexturePool.count, 0);
}

TEST_F(AssetsGl, ModelTexturesComeFromThePoolAndFailuresKeepTheTexturedPath)
{
    writeTestFile("tex_dir_skin.bmp", bmpHeader(2, 2) + Bytes(12, 5));
    std::string material = " col(1 1 1 1) dif(1) amb(1) emi(0) spc(0) power(5) ";
    // Two triangles over the same corners in opposite winding, one on material 0 and one on
    // material 2. Material 1 stays without faces, so its group is empty.
    std::string object = "Object \"o\" {\n visible 15\n vertex 3 {\n  0 0 0\n  1 0 0\n  0 1 0\n }\n face 2 {\n"
                         "  3 V(0 1 2) M(0)\n  3 V(0 2 1) M(2)\n }\n}\n";
    std::string file = writeTestFile("textured.mqo", textBytes("Material 3 {\n \"a\"" + material +
                                                               "tex(\"tex_dir_skin.bmp\")\n \"b\"" + material +
                                                               "tex(\"tex_dir_skin.bmp\")\n \"c\"" + material +
                                                               "tex(\"missing.png\")\n}\n" + object));
    MqoModel *model = nullptr;
    std::string out = captureStdout([&] { model = create(file.c_str(), 1.0); });
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(gMqoTexturePool.count, 1);   // two materials, one texture
    EXPECT_NE(model->objects[0].groups[0].texture, MQO_NO_TEXTURE);
    EXPECT_EQ(model->objects[0].groups[2].useTexture, 1);
    EXPECT_EQ(model->objects[0].groups[2].texture, MQO_NO_TEXTURE);
    setUpScene();
    mqoDrawModel(model);   // binds the failure handle: no crash, no error left behind
    // Fetches the error that binding the failure handle may raise, so that TearDown's check does
    // not count it.
    glGetError();
}

// The checkerboard that replaces a missing or refused image, as the bound
// texture holds it.
void expectCheckerboardBound()
{
    // Expects squares of 16 texels: texel 0 is white, texel 16 black, and one row of squares
    // further down (16 * 128) the colours are swapped.
    GLint width = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(format, GL_LUMINANCE4);
    // One byte per texel, 128 * 128 = 16384. Black and white survive storage in four bits exactly:
    // 0 stays 0 and 15 reads back as 255.
    std::vector<unsigned char> texels(128 * 128);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels[0], 255);
    EXPECT_EQ(texels[16], 0);
    EXPECT_EQ(texels[16 * 128 + 16], 255);
    EXPECT_EQ(texels[16 * 128], 0);
}

TEST_F(AssetsGl, RefusedTgaFilesLeaveTheCheckerboard)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Each case has one reason for refusal. "pixels.tga" is one byte short of 4 * 4 * 3 = 48,
    // "rle_pixels.tga" promises 3000000 bytes and has 8, "header.tga" has 12 of 18 header bytes,
    // and the width 0x8000 is -32768 as a signed 16-bit number.
    const struct {
        const char *name;
        Bytes bytes;
        const char *message;
    } cases[] = {
        {"grey8.tga", tgaHeader(3, 2, 2, 8) + Bytes(4, 0), "Must be LUMINANCE or ALPHA greyscale"},
        {"grey16.tga", tgaHeader(3, 2, 2, 16) + Bytes(8, 0), "Must be LUMINANCE or ALPHA greyscale"},
        {"rgb16.tga", tgaHeader(2, 2, 2, 16) + Bytes(8, 0), "Unsupported RGB format"},
        {"rle16.tga", tgaHeader(10, 2, 2, 16) + Bytes(8, 0), "Unsupported compressed RGB format"},
        {"mapped.tga", tgaHeader(1, 2, 2, 8) + Bytes(4, 0), "8-bit colour no longer supported"},
        {"mapped_rle.tga", tgaHeader(9, 2, 2, 8) + Bytes(4, 0), "8-bit colour no longer supported"},
        {"header.tga", Bytes(12, 0), "File shorter than its header"},
        {"pixels.tga", tgaHeader(2, 4, 4, 24) + Bytes(47, 0), "File shorter than its pixel data"},
        {"rle_pixels.tga", tgaHeader(10, 1000, 1000, 24) + Bytes(8, 0), "File shorter than its pixel data"},
        {"negative.tga", tgaHeader(2, 0x8000, 2, 24) + Bytes(8, 0), "Negative image size"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeTestFile(c.name, c.bytes);
        TgaImage image = {};
        int result = 0;
        std::string out = captureStdout([&] { result = tgaLoadImage(&image, path.c_str()); });
        // A refused file still counts as loaded, with the checkerboard in its place; 0 is kept for
        // a file that cannot be found.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, std::string(c.message) + " - " + path + "\n");
        EXPECT_EQ(image.width, 128);
        EXPECT_EQ(image.imageSize, 16384);
        EXPECT_EQ(image.format, GL_LUMINANCE);
        ASSERT_NE(image.data, nullptr);
        EXPECT_EQ(image.data[16], 0);
        expectCheckerboardBound();
        // The caller owns the pixel data, after a refusal and for a missing file too.
        std::free(image.data);
    }

    TgaImage missing = {};
    std::string out = captureStdout([&] { EXPECT_EQ(tgaLoadImage(&missing, "no_such_font.tga"), 0); });
    EXPECT_EQ(out, "File not found - no_such_font.tga\n");
    EXPECT_EQ(missing.imageType, 3);
    EXPECT_EQ(missing.bytesPerPixel, 1);
    expectCheckerboardBound();
    std::free(missing.data);
    glDeleteTextures(1, &texture);
}

TEST_F(AssetsGl, FontTextureIsMipmappedRgbaAndStaysBound)
{
    std::string out = captureStdout([] { fontLoadTexture(); });
    EXPECT_EQ(out, "Init() finished.\n");
    GLint bound = 0, format = 0, level1 = 0;
    // The test learns the texture's name from the binding, which works because the loader leaves
    // the texture bound.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_NE(bound, 0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA);
    GLint alphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    EXPECT_GT(alphaBits, 0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
    // Level 1 is half as wide as level 0, so 128 means a base image of 256 texels and proves that
    // mipmaps exist.
    EXPECT_EQ(level1, 128);
    GLuint texture = static_cast<GLuint>(bound);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(AssetsGl, FontFallsBackToTheCheckerboardWithoutItsImage)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The font image is looked up by a relative name, so a directory without it forces the
    // fallback.
    ASSERT_EQ(chdir(testing::TempDir().c_str()), 0);
    std::string out = captureStdout([] { fontLoadTexture(); });
    // Returns before anything else is checked, since a failure in between would leave later tests
    // unable to find their relative paths.
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(out, "Init() finished.\nFile not found - VedezAvizivoFont_grad.tga\n");
    GLint bound = 0, format = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    // The TGA loader alone leaves GL_LUMINANCE4 for the checkerboard; the different format here
    // shows that the font code has uploaded it again.
    EXPECT_EQ(format, GL_LUMINANCE);
    GLuint texture = static_cast<GLuint>(bound);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(AssetsGl, SdlStartsBesideTheGlutWindow)
{
    fontInitVideo();
    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    // The caption belongs to SDL, so it is compared before SDL_Quit and not freed.
    EXPECT_STREQ(title, "RevizovIzir");
    SDL_Quit();
}

}  // namespace
