/*
 * Feeds scene texts to the parser and checks the Scene that comes out, or the message when a text
 * is refused. Most texts go through parse(), which returns the result of sceneParse and hands back
 * its message; sceneLoad does the same for files but prints the problem to stdout. Scenes are also
 * built by calls, sceneInit first, then sceneAddMarker and sceneAddKey, which keep to the same
 * rules as the text. sceneMarkerPlace then answers where a marker is at a given time, from its
 * start placement and its keys.
 */
#include "vcam/scene.h"

#include "ar_video_support.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The text goes in as pointer and size, so a NUL inside it reaches the parser instead of ending
// the text. "t.scene" is the name that messages start with. A caller that passes error gets the
// buffer copied after success too, so sceneParse has to leave a terminated string there in both
// cases.
int parse(const std::string &text, Scene *scene, std::string *error = nullptr)
{
    char message[600];
    int result = sceneParse(text.data(), text.size(), "t.scene", scene, message, sizeof(message));
    if (error) *error = message;
    return result;
}

// One text mixes the layout cases with the values: a quoted path with a space, a comment behind a
// value, a tab indent, doubled blanks and a carriage return before a line end. The splitting into
// words is therefore tested along with every number read.
TEST(SceneFile, ReadsEveryStatement)
{
    static Scene s;
    const std::string text = "opticora-scene 1\n"
                             "# comment line\n"
                             "camera-file \"Data\\My Camera\\cam.dat\"\n"
                             "size 320 240\n"
                             "rate 12.5   # trailing comment\n"
                             "seed 4294967295\n"
                             "eye 10 -300 400\n"
                             "look-at 5 6 0\n"
                             "roll -3\n"
                             "table wood 200 150 100\n"
                             "table-area -100 -200 300 400\n"
                             "floor 1 2 3\n"
                             "light 1.5\n"
                             "light-gradient -0.5 30\n"
                             "vignette 0.3\n"
                             "noise 3\n"
                             "blur 1.25\n"
                             "print 10 240\n"
                             "margin 0.2\n"
                             "loop 20\n"
                             "\tmarker  laser Data\\Patt\\patt.Laser 29.3 0 0 0\r\n"
                             "marker reset Data\\Patt\\patt.Reset 80 150 -20 -90\n"
                             "key reset 5 150 -20 0\n"
                             "key reset 8 off\n";
    ASSERT_EQ(parse(text, &s), 0);
    EXPECT_STREQ(s.cparamName, "Data\\My Camera\\cam.dat");
    EXPECT_EQ(s.xsize, 320);
    EXPECT_EQ(s.ysize, 240);
    EXPECT_DOUBLE_EQ(s.rate, 12.5);
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value; a signed 32-bit step on the way
    // would spoil it.
    EXPECT_EQ(s.seed, 4294967295ul);
    EXPECT_DOUBLE_EQ(s.eye[1], -300.0);
    EXPECT_DOUBLE_EQ(s.target[1], 6.0);
    EXPECT_DOUBLE_EQ(s.roll, -3.0);
    EXPECT_EQ(s.table, SCENE_TABLE_WOOD);
    // Colours are written R G B and kept B, G, R like the frames.
    EXPECT_EQ(s.tableColour[0], 100);
    EXPECT_EQ(s.tableColour[2], 200);
    EXPECT_EQ(s.floorColour[0], 3);
    // The area is written X0 Y0 X1 Y1, so index 3 is Y1.
    EXPECT_DOUBLE_EQ(s.tableArea[3], 400.0);
    EXPECT_DOUBLE_EQ(s.brightness, 1.5);
    EXPECT_DOUBLE_EQ(s.gradient, -0.5);
    EXPECT_DOUBLE_EQ(s.gradientAngle, 30.0);
    EXPECT_DOUBLE_EQ(s.vignette, 0.3);
    EXPECT_DOUBLE_EQ(s.noise, 3.0);
    EXPECT_DOUBLE_EQ(s.blur, 1.25);
    EXPECT_EQ(s.ink, 10);
    EXPECT_EQ(s.paper, 240);
    EXPECT_DOUBLE_EQ(s.margin, 0.2);
    EXPECT_DOUBLE_EQ(s.loop, 20.0);
    // ASSERT, not EXPECT, because marker[1] is read next and would mean nothing with fewer
    // markers.
    ASSERT_EQ(s.markerNum, 2);
    EXPECT_STREQ(s.marker[1].name, "reset");
    // Backslashes are ordinary characters with no escape meaning, and the stored path keeps them
    // as written.
    EXPECT_STREQ(s.marker[1].pattName, "Data\\Patt\\patt.Reset");
    EXPECT_DOUBLE_EQ(s.marker[1].width, 80.0);
    EXPECT_DOUBLE_EQ(s.marker[1].angle, -90.0);
    // The keys of all markers share one array, and each key names its marker by index. Markers
    // count in the order they are defined, laser 0 and reset 1, so both keys here carry marker 1.
    ASSERT_EQ(s.keyNum, 2);
    EXPECT_EQ(s.key[1].marker, 1);
    EXPECT_EQ(s.key[1].onTable, 0);
}

// The header is the one statement a scene cannot do without; with nothing else given, the result
// has to equal what sceneInit fills in.
TEST(SceneFile, HeaderAloneGivesTheDefaults)
{
    // memcmp also compares padding and array slots that hold nothing. Static objects start zeroed,
    // so bytes that nobody sets agree in both.
    static Scene s, d;
    ASSERT_EQ(parse("opticora-scene 1", &s), 0);
    sceneInit(&d);
    EXPECT_EQ(std::memcmp(&s, &d, sizeof(s)), 0);
    EXPECT_STREQ(s.cparamName, SCENE_DEFAULT_CAMERA_FILE);
    EXPECT_EQ(s.xsize, 640);
    EXPECT_EQ(s.markerNum, 0);
}

// line is the number expected after "t.scene:", 0 when the text holds no statement at all. problem
// is only a part of the message, so the wording around it may change.
struct BadScene {
    const char *text;
    int line;
    const char *problem;
};

TEST(SceneFile, ProblemsAreReportedWithTheirLine)
{
    static const BadScene cases[] = {
        {"", 0, "empty"},
        {"# only a comment\n\n", 0, "empty"},
        {"size 640 480\n", 1, "not a scene file"},
        {"opticora-scene 2\n", 1, "unsupported scene format \"2\""},
        {"opticora-scene 1\nopticora-scene 1\n", 2, "given twice"},
        {"opticora-scene 1\ncamra 1 2 3\n", 2, "unknown statement \"camra\""},
        {"opticora-scene 1\nsize 640\n", 2, "size needs 2 values (W H), got 1"},
        {"opticora-scene 1\nsize 640 abc\n", 2, "\"abc\" is not a number"},
        {"opticora-scene 1\nsize 8 480\n", 2, "outside 16..4096"},
        {"opticora-scene 1\nsize 640.5 480\n", 2, "whole pixels"},
        {"opticora-scene 1\nrate 0\n", 2, "outside 0.1..1000"},
        {"opticora-scene 1\nrate nan\n", 2, "not a number"},
        {"opticora-scene 1\nseed -1\n", 2, "outside"},
        {"opticora-scene 1\n\nrate 30\nrate 25\n", 4, "\"rate\" given twice (first on line 3)"},
        {"opticora-scene 1\ntable marble 1 2 3\n", 2, "not plain, wood or breadboard"},
        {"opticora-scene 1\ntable wood 1 2 300\n", 2, "outside 0..255"},
        {"opticora-scene 1\ntable-area 10 0 -10 5\n", 2, "X0 < X1"},
        {"opticora-scene 1\nprint 200 100\n", 2, "INK < PAPER"},
        {"opticora-scene 1\nnoise 100\n", 2, "outside 0..64"},
        {"opticora-scene 1\nblur 9\n", 2, "outside 0..5"},
        {"opticora-scene 1\nmarker m p 29.3 0 0\n", 2, "marker needs 6 values"},
        {"opticora-scene 1\nmarker m p 0.5 0 0 0\n", 2, "outside 1..500"},
        {"opticora-scene 1\nmarker m p 29.3 0 1e9 0\n", 2, "outside"},
        {"opticora-scene 1\nmarker m p 29.3 0 0 0\nmarker m q 29.3 1 1 0\n", 3,
         "marker \"m\" defined twice (first on line 2)"},
        {"opticora-scene 1\nmarker abcdefghijabcdefghijabcdefghij12 p 29.3 0 0 0\n", 2, "longer than 31 bytes"},
        {"opticora-scene 1\nkey m 1 0 0 0\n", 2, "key for unknown marker \"m\""},
        {"opticora-scene 1\nmarker m p 29.3 0 0 0\nkey m 0 1 1 1\n", 3, "must increase: 0 is not after 0"},
        {"opticora-scene 1\nmarker m p 29.3 0 0 0\nkey m 5 1 1 1\nkey m 4 off\n", 4, "4 is not after 5"},
        {"opticora-scene 1\nmarker m p 29.3 0 0 0\nkey m 0 off\nkey m 0 off\n", 4, "0 is not after 0"},
        {"opticora-scene 1\nmarker m p 29.3 0 0 0\nkey m 2 1 1 1\nkey m 0 off\n", 4, "0 is not after 2"},
        {"opticora-scene 1\nmarker m p 29.3 0 0 0\nkey m 5 1 1\n", 3, "key needs NAME TIME X Y DEG"},
        {"opticora-scene 1\nmarker m p 29.3 0 0 0\nkey m 5 gone\n", 3, "key needs"},
        {"opticora-scene 1\ncamera-file \"unterminated\n", 2, "unterminated quoted word"},
        {"opticora-scene 1\ncamera-file \"a\"b\n", 2, "must be followed by a blank"},
        {"opticora-scene 1\ncamera-file a\"b\n", 2, "a quote inside a word"},
        {"opticora-scene 1\ncamera-file \"\"\n", 2, "camera-file path is empty"},
        {"opticora-scene 1\nmarker a b c d e f g h i j k l m\n", 2, "too many words"},
        {"opticora-scene 1\neye 0 0 0\n", 2, "eye and look-at are the same point"},
        {"opticora-scene 1\nsize 640 480\0\n", 2, "NUL byte"},
    };
    for (const BadScene &c : cases) {
        static Scene s;
        std::string text(c.text);
        // The NUL in the table's literal ends the copy made from a plain char pointer, so this
        // text is rebuilt with its length: 17 bytes of header line, 12 of "size 640 480", the NUL
        // and the newline make 31.
        if (std::strstr(c.problem, "NUL")) text = std::string("opticora-scene 1\nsize 640 480\0\n", 31);
        std::string error;
        EXPECT_EQ(parse(text, &s, &error), -1) << c.text;
        std::string where = "t.scene:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(where, 0), 0u) << "text: " << c.text << "\nerror: " << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << "text: " << c.text << "\nerror: " << error;
    }
}

// Time 0 already belongs to the marker statement's placement, and the one key allowed there is
// "off". Here the marker is away from 0 until the key at 2 puts it at 10 20 30; its own placement
// 5 6 7 never shows.
TEST(SceneFile, AMarkerWhoseFirstKeyIsOffAtZeroStartsOffTheTable)
{
    static Scene s;
    std::string error;
    ASSERT_EQ(parse("opticora-scene 1\nmarker m p 29.3 5 6 7\nkey m 0 off\nkey m 2 10 20 30\n", &s, &error), 0)
        << error;
    double x, y, angle;
    EXPECT_EQ(sceneMarkerPlace(&s, 0, 0.0, &x, &y, &angle), 0);
    EXPECT_EQ(sceneMarkerPlace(&s, 0, 1.0, &x, &y, &angle), 0);
    EXPECT_EQ(sceneMarkerPlace(&s, 0, 2.0, &x, &y, &angle), 1);
    EXPECT_EQ(x, 10.0);
    // Built in code alike, and only as the first key.
    sceneInit(&s);
    const int m = sceneAddMarker(&s, "m", "p", 29.3, 0, 0, 0);
    // The argument after the time says whether the marker is on the table. At time 0 a placement
    // is refused and "off" is taken, once: the repeat fails because 0 is not after 0.
    EXPECT_EQ(sceneAddKey(&s, m, 0.0, 1, 1, 1, 1), -1);
    EXPECT_EQ(sceneAddKey(&s, m, 0.0, 0, 0, 0, 0), 0);
    EXPECT_EQ(sceneAddKey(&s, m, 0.0, 0, 0, 0, 0), -1);
}

// The long line is a comment of 5002 bytes, so the limit holds for lines whose content would be
// ignored as well.
TEST(SceneFile, OverlongLineIsRejected)
{
    static Scene s;
    std::string error;
    std::string text = "opticora-scene 1\n# " + std::string(5000, 'x') + "\n";
    EXPECT_EQ(parse(text, &s, &error), -1);
    EXPECT_NE(error.find("t.scene:2: line longer than 4096 bytes"), std::string::npos) << error;
}

TEST(SceneFile, LoadPrintsTheProblemAndFailsOnAMissingFile)
{
    static Scene s;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sceneLoad("no\\such\\file.scene", &s), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Scene file error: no/such/file.scene:0: cannot open the file\n");

    std::string path = scratchDir() + "/broken.scene";
    writeText(path, "opticora-scene 1\nnoise loud\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(sceneLoad(path.c_str(), &s), -1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Scene file error: " + path + ":2: noise: \"loud\" is not a number\n");
}

TEST(SceneFile, ShippedScenesAreValid)
{
    static Scene s;
    // The order of this list matters: s still holds the second scene after the loop, and the
    // mirror checks below read it.
    for (const char *path : {"Data\\Scenes\\denisyuk.scene", "Data\\Scenes\\denisyuk-mirror-turning.scene"}) {
        ASSERT_EQ(sceneLoad(path, &s), 0) << path;
        EXPECT_GE(s.markerNum, 6) << path;
        EXPECT_GT(s.noise, 0.0) << path;
        // The laser has to be the first marker defined, since the placement below is asked for by
        // index 0.
        EXPECT_EQ(sceneFindMarker(&s, "laser"), 0) << path;
        double x, y, a;
        ASSERT_EQ(sceneMarkerPlace(&s, 0, 0.0, &x, &y, &a), 1);
        EXPECT_EQ(x, 0.0);   // the laser marker is the table frame's origin
        EXPECT_EQ(y, 0.0);
        EXPECT_EQ(a, 0.0);
    }
    // The second scene turns mirror 1 and comes back after its loop.
    int mirror = sceneFindMarker(&s, "mirror1");
    ASSERT_GE(mirror, 0);
    double x, y, a0, a6, a12, a24;
    // x and y are overwritten by each call; only the angles are compared.
    sceneMarkerPlace(&s, mirror, 0.0, &x, &y, &a0);
    sceneMarkerPlace(&s, mirror, 6.0, &x, &y, &a6);
    sceneMarkerPlace(&s, mirror, 12.0, &x, &y, &a12);
    sceneMarkerPlace(&s, mirror, 24.0, &x, &y, &a24);
    EXPECT_DOUBLE_EQ(a6 - a0, 5.0);
    EXPECT_DOUBLE_EQ(a12, a0);
    EXPECT_DOUBLE_EQ(a24, a0);
}

// The start placement acts as a key at time 0, and between two keys on the table the placement
// runs linearly: t = 1 is halfway to the key at 2, so x is 10, y is -20 and the angle 20. Before
// an "off" key the marker stands still. After it the marker is away until the key at 6, where it
// appears at once without travelling, and the last key holds from then on.
TEST(SceneTimeline, MarkersMoveBetweenKeysAndLeaveTheTable)
{
    static Scene s;
    ASSERT_EQ(parse("opticora-scene 1\n"
                    "marker m p 29.3 0 0 10\n"
                    "key m 2 20 -40 30\n"
                    "key m 4 off\n"
                    "key m 6 100 100 0\n",
                    &s),
              0);
    // In rows with on = 0 the three numbers are fillers and are not compared.
    struct Expect {
        double t;
        int on;
        double x, y, angle;
    };
    static const Expect expected[] = {
        {0.0, 1, 0, 0, 10},    {1.0, 1, 10, -20, 20}, {2.0, 1, 20, -40, 30},
        {3.0, 1, 20, -40, 30},  // holds until the off key
        {4.0, 0, 0, 0, 0},     {5.9, 0, 0, 0, 0},     {6.0, 1, 100, 100, 0}, {60.0, 1, 100, 100, 0},
    };
    for (const Expect &e : expected) {
        // No row expects -1, so an output left unwritten fails the comparison.
        double x = -1, y = -1, a = -1;
        ASSERT_EQ(sceneMarkerPlace(&s, 0, e.t, &x, &y, &a), e.on) << "t = " << e.t;
        if (!e.on) continue;
        EXPECT_NEAR(x, e.x, 1e-9) << "t = " << e.t;
        EXPECT_NEAR(y, e.y, 1e-9) << "t = " << e.t;
        EXPECT_NEAR(a, e.angle, 1e-9) << "t = " << e.t;
    }
    // The scene has one marker, so index 1 does not exist. That gives -1, apart from the 0 of a
    // marker that is off the table, and the null outputs must not be written.
    EXPECT_EQ(sceneMarkerPlace(&s, 1, 0.0, nullptr, nullptr, nullptr), -1);

    // Without the loop t = 6 would give x = 100 from the last key; wrapped to 1 it gives 10. The
    // key at 6 lies beyond the loop and is no longer reached.
    s.loop = 5.0;   // t = 6 is then t = 1
    double x, y, a;
    ASSERT_EQ(sceneMarkerPlace(&s, 0, 6.0, &x, &y, &a), 1);
    EXPECT_NEAR(x, 10.0, 1e-9);
}

// sceneAddMarker returns the index of the new marker, or -1 when it refuses.
TEST(SceneBuilding, PlacementsFromCodeAreValidated)
{
    static Scene s;
    sceneInit(&s);
    EXPECT_EQ(sceneAddMarker(&s, "laser", "Data\\Patt\\patt.Laser", 29.3, 0, 0, 0), 0);
    EXPECT_EQ(sceneAddMarker(&s, "laser", "Data\\Patt\\patt.Laser", 29.3, 1, 0, 0), -1);   // name taken
    EXPECT_EQ(sceneAddMarker(&s, "", "p", 29.3, 1, 0, 0), -1);
    EXPECT_EQ(sceneAddMarker(&s, "a", "", 29.3, 1, 0, 0), -1);
    EXPECT_EQ(sceneAddMarker(&s, "a", "p", 0.0, 1, 0, 0), -1);
    EXPECT_EQ(sceneAddMarker(&s, "a", "p", 29.3, NAN, 0, 0), -1);
    // Index 1 after five refusals shows that a refused marker takes no slot.
    EXPECT_EQ(sceneAddMarker(&s, "reset", "Data\\Patt\\patt.Reset", 80.0, 100, 50, 90), 1);
    EXPECT_EQ(sceneFindMarker(&s, "reset"), 1);
    EXPECT_EQ(sceneAddKey(&s, 1, 1.0, 1, 0, 0, 0), 0);
    EXPECT_EQ(sceneAddKey(&s, 1, 1.0, 1, 0, 0, 0), -1);   // not after the last key
    EXPECT_EQ(sceneAddKey(&s, 2, 1.0, 1, 0, 0, 0), -1);   // no such marker
    // An infinite time comes after any other, so the rule of rising times alone would let it in.
    EXPECT_EQ(sceneAddKey(&s, 0, INFINITY, 1, 0, 0, 0), -1);
    // Fills the slots from 2 up, so that the next marker is one more than SCENE_MARKER_MAX. Each
    // name is different because a name already taken is refused for that reason instead.
    for (int i = 2; i < SCENE_MARKER_MAX; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), "x%d", i);
        ASSERT_EQ(sceneAddMarker(&s, name, "p", 29.3, i, 0, 0), i);
    }
    EXPECT_EQ(sceneAddMarker(&s, "one-too-many", "p", 29.3, 0, 0, 0), -1);
}

}  // namespace
