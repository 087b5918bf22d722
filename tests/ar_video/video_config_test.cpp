/*
 * Checks how an XML video configuration becomes an ARVideoConfig, and what is said about one that
 * cannot be used. parse() hands a text straight to arVideoConfigParse, while arVideoConfigOverride
 * changes the source of a configuration already read. arVideoConfigRead joins the two: it takes a
 * path, XML text or nothing and lets OPTICORA_VIDEO replace the source. That variable belongs to
 * the whole process, so the tests that call arVideoConfigRead clear it first.
 */
#include "video/video_config.h"

#include "ar_video_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// "v.xml" is the name that messages start with. Without error the message is dropped; with it the
// buffer is copied after success as well, so the parser has to leave a terminated string there.
int parse(const std::string &text, ARVideoConfig *config, std::string *error = nullptr)
{
    char message[700];
    int result = arVideoConfigParse(text.data(), text.size(), "v.xml", config, message, sizeof(message));
    if (error) *error = message;
    return result;
}

std::string wrap(const std::string &settings)
{
    return "<?xml version=\"1.0\"?>\n<video>\n" + settings + "</video>\n";
}

// OPTICORA_VIDEO set for one test and removed afterwards.
struct VideoOverride {
    // The last argument makes setenv replace a value that is already there. The destructor runs
    // even when a failed ASSERT leaves the test early; it removes the variable and does not bring
    // back an earlier value.
    explicit VideoOverride(const char *value) { setenv("OPTICORA_VIDEO", value, 1); }
    ~VideoOverride() { unsetenv("OPTICORA_VIDEO"); }
};

// Reads the real file. Whatever its name says, it has to select the synthetic source and leave the
// picture unflipped.
TEST(VideoConfig, TheTrainersFileSelectsTheVirtualCamera)
{
    ARVideoConfig c;
    unsetenv("OPTICORA_VIDEO");
    ASSERT_EQ(arVideoConfigRead("Data\\_WDM_camera\\WDM_camera_flipV_WebcamPro9000.xml", &c), 0);
    EXPECT_EQ(c.source, AR_VIDEO_SYNTHETIC);
    EXPECT_STREQ(c.scene, "Data\\Scenes\\denisyuk.scene");
    EXPECT_EQ(c.width, 640);
    EXPECT_EQ(c.height, 480);
    EXPECT_EQ(c.paced, 1);
    EXPECT_EQ(c.flipV, 0);
}

TEST(VideoConfig, ReadsEverySetting)
{
    ARVideoConfig c;
    std::string error;
    // The text begins with a UTF-8 byte order mark, which must not count as text before the XML.
    // Blanks inside tags and around the value " file " are dropped, and &amp; becomes a plain &.
    // The %04d in the file name stays as written.
    ASSERT_EQ(parse("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!-- a comment -->\n"
                    "<video >\n"
                    "  <source> file </source><!-- between settings -->\n"
                    "  <scene>Data\\Scenes\\x.scene</scene>\n"
                    "  <device>/dev/video2</device>\n"
                    "  <file>rec &amp; play\\f_%04d.png</file>\n"
                    "  <width>320</width>\n  <height >240</height>\n"
                    "  <rate>12.5</rate>\n  <paced>0</paced>\n  <flipV>1</flipV>\n  <format>mjpeg</format>\n"
                    "</video >\n<!-- trailing comment -->\n",
                    &c, &error),
              0)
        << error;
    EXPECT_EQ(c.source, AR_VIDEO_FILE);
    EXPECT_STREQ(c.scene, "Data\\Scenes\\x.scene");
    EXPECT_STREQ(c.device, "/dev/video2");
    EXPECT_STREQ(c.file, "rec & play\\f_%04d.png");
    EXPECT_EQ(c.width, 320);
    EXPECT_EQ(c.height, 240);
    EXPECT_DOUBLE_EQ(c.rate, 12.5);
    EXPECT_EQ(c.paced, 0);
    EXPECT_EQ(c.flipV, 1);
    // The setting "mjpeg" is stored as the four-character code MJPG with its first letter in the
    // lowest byte: 0x4D, 0x4A, 0x50, 0x47 give 0x47504A4D.
    EXPECT_EQ(c.format, static_cast<unsigned>('M' | 'J' << 8 | 'P' << 16 | 'G' << 24));

    // c still holds the values of the first text, so this also shows that a parse starts from the
    // defaults: the source goes from file back to synthetic, paced from 0 to 1 and width from 320
    // to 0, which stands for no size given.
    ASSERT_EQ(parse("<video/>", &c, &error), 0) << error;
    EXPECT_EQ(c.format, 0u);
    EXPECT_EQ(c.source, AR_VIDEO_SYNTHETIC);
    EXPECT_STREQ(c.scene, AR_VIDEO_DEFAULT_SCENE);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.paced, 1);
}

// problem is a part of the expected message. Where the message carries no line number, line is 0
// and is not compared.
struct BadConfig {
    const char *text;
    int line;
    const char *problem;
};

TEST(VideoConfig, ProblemsAreReportedWithTheirLine)
{
    static const BadConfig cases[] = {
        {"", 1, "no <video> element"},
        {"<?xml version=\"1.0\"", 1, "not closed with \"?>\""},
        {"<!-- never closed\n<video/>", 1, "comment not closed"},
        {"<camera/>", 1, "the outer element is <camera>, not <video>"},
        {"<video>\n<source>synthetic</source>\n", 3, "</video> missing"},
        {"<video>\n  <sorce>camera</sorce>\n</video>", 2, "unknown setting <sorce> (known: source, scene"},
        {"<video>\n<rate>30</rate>\n\n<rate>25</rate>\n</video>", 4, "<rate> given twice (first on line 2)"},
        {"<video>\n<source>webcam</source>\n</video>", 2, "\"webcam\" is not synthetic, camera or file"},
        {"<video>\n<width>wide</width><height>480</height>\n</video>", 2, "<width>: \"wide\" is not a number"},
        {"<video>\n<width>640.5</width>\n</video>", 2, "not a whole number"},
        {"<video>\n<width>8</width>\n</video>", 2, "outside 16..4096"},
        {"<video>\n<rate>0</rate>\n</video>", 2, "outside 0.1..1000"},
        {"<video>\n<flipV>yes</flipV>\n</video>", 2, "<flipV> must be 0 or 1"},
        {"<video>\n<format>H.264</format>\n</video>", 2, "<format>: \"H.264\" is not a pixel format"},
        {"<video>\n<format>MOTION</format>\n</video>", 2, "<format>: \"MOTION\" is not a pixel format"},
        {"<video>\n<scene></scene>\n</video>", 2, "<scene> is empty"},
        {"<video>\n<scene>a</file>\n</video>", 2, "expected </scene>"},
        {"<video>\n<scene>a</scenery>\n</video>", 2, "expected </scene>"},
        {"<video>\n<scene>a<b/></scene>\n</video>", 2, "expected </scene>"},
        {"<video>\n<scene path=\"x\">a</scene>\n</video>", 2, "has an attribute"},
        {"<video>\n<scene>a &nbsp; b</scene>\n</video>", 2, "unknown entity"},
        {"<video>\nloose text\n</video>", 2, "text outside a setting"},
        {"<video>\n</video>\n<video/>", 3, "text after </video>"},
        {"<video>\n<scene>a<!-- c --></scene>\n</video>", 2, "a comment inside <scene>"},
    };
    for (const BadConfig &c : cases) {
        ARVideoConfig config;
        std::string error;
        EXPECT_EQ(parse(c.text, &config, &error), -1) << c.text;
        std::string where = "v.xml:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(where, 0), 0u) << "text: " << c.text << "\nerror: " << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << "text: " << c.text << "\nerror: " << error;
    }
}

// These faults show only when all settings are known, so no single line is to blame and the
// message begins "v.xml: " without a number.
TEST(VideoConfig, SettingsThatOnlyWorkTogether)
{
    // A % in the file name makes it a numbered sequence, which must hold a single %d or %0Nd. So
    // %s, %n, two numbers, the width without a zero in %10d and the stray % in "100%.png" all
    // fail. A device is an index up to 99, which 123 exceeds, or /dev/ with a name behind it.
    static const BadConfig cases[] = {
        {"<width>640</width>", 0, "give both <width> and <height>"},
        {"<source>file</source>", 0, "no <file> is given"},
        {"<source>file</source><file>f_%s.png</file>", 0, "exactly one %d or %0Nd"},
        {"<source>file</source><file>f_%n.png</file>", 0, "exactly one %d"},
        {"<source>file</source><file>f_%d_%d.png</file>", 0, "exactly one %d"},
        {"<source>file</source><file>f_%10d.png</file>", 0, "exactly one %d"},
        {"<source>file</source><file>100%.png</file>", 0, "exactly one %d"},
        {"<source>camera</source><device>front</device>", 0, "an index 0..99 or a /dev/ path"},
        {"<source>camera</source><device>123</device>", 0, "an index 0..99"},
        {"<source>camera</source><device>/dev/</device>", 0, "an index 0..99"},
    };
    for (const BadConfig &c : cases) {
        ARVideoConfig config;
        std::string error;
        EXPECT_EQ(parse(wrap(c.text), &config, &error), -1) << c.text;
        EXPECT_EQ(error.rfind("v.xml: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << "text: " << c.text << "\nerror: " << error;
    }
    ARVideoConfig config;
    EXPECT_EQ(parse(wrap("<source>file</source><file>seq\\f_%04d.png</file>"), &config), 0);
    EXPECT_EQ(parse(wrap("<source>camera</source><device>/dev/video1</device>"), &config), 0);
}

// The override function gets the value as an argument, so the environment itself stays untouched
// here.
TEST(VideoConfig, EnvironmentReplacesTheSource)
{
    // source and path are read only in rows with ok = 1. A path is needed after each colon; the
    // bare word "synthetic" is accepted and keeps the scene already configured, while "synthetic:"
    // is not.
    struct Case {
        const char *value;
        int ok, source;
        const char *path;
    };
    static const Case cases[] = {
        {"camera:1", 1, AR_VIDEO_CAMERA, "1"},
        {"camera:/dev/video0", 1, AR_VIDEO_CAMERA, "/dev/video0"},
        {"file:clip.avi", 1, AR_VIDEO_FILE, "clip.avi"},
        {"synthetic:Data\\Scenes\\other.scene", 1, AR_VIDEO_SYNTHETIC, "Data\\Scenes\\other.scene"},
        {"synthetic", 1, AR_VIDEO_SYNTHETIC, "Data\\Scenes\\mine.scene"},   // keeps the file's scene
        {"camera:", 0, 0, nullptr},
        {"camera:left", 0, 0, nullptr},
        {"file:", 0, 0, nullptr},
        {"file:x_%s.png", 0, 0, nullptr},
        {"synthetic:", 0, 0, nullptr},
        {"webcam", 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        ARVideoConfig config;
        // Parsed afresh for each row, because an override changes the configuration it is given.
        ASSERT_EQ(parse(wrap("<scene>Data\\Scenes\\mine.scene</scene><width>320</width><height>240</height>"),
                        &config),
                  0);
        char error[600] = "";
        EXPECT_EQ(arVideoConfigOverride(c.value, &config, error, sizeof(error)), c.ok ? 0 : -1) << c.value;
        if (!c.ok) {
            // The message quotes the variable with its full value, so the user can tell it from a
            // fault in the file.
            EXPECT_EQ(std::string(error).rfind(std::string("OPTICORA_VIDEO=\"") + c.value + "\": ", 0), 0u) << error;
            continue;
        }
        EXPECT_EQ(config.source, c.source) << c.value;
        // The part behind the colon lands in the field that belongs to the chosen source.
        const char *path = c.source == AR_VIDEO_CAMERA ? config.device
                           : c.source == AR_VIDEO_FILE ? config.file
                                                       : config.scene;
        EXPECT_STREQ(path, c.path);
        EXPECT_EQ(config.width, 320);   // the rest of the file stays
    }
}

// One argument serves for a path and for the XML itself. An empty string and a null pointer both
// mean the defaults.
TEST(VideoConfig, ReadTakesAFileTextOrNothingAndPrintsProblems)
{
    unsetenv("OPTICORA_VIDEO");
    ARVideoConfig c;
    ASSERT_EQ(arVideoConfigRead("<?xml version=\"1.0\"?><video><source>camera</source></video>", &c), 0);
    EXPECT_EQ(c.source, AR_VIDEO_CAMERA);
    ASSERT_EQ(arVideoConfigRead("", &c), 0);
    EXPECT_EQ(c.source, AR_VIDEO_SYNTHETIC);
    ASSERT_EQ(arVideoConfigRead(nullptr, &c), 0);

    // A file that cannot be opened is reported without a line number, unlike the faulty file
    // below, and with forward slashes in the path.
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoConfigRead("Data\\_WDM_camera\\missing.xml", &c), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Video configuration error: Data/_WDM_camera/missing.xml: cannot open the file\n");

    std::string path = scratchDir() + "/bad.xml";
    writeText(path, "<video>\n<rate>fast</rate>\n</video>\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoConfigRead(path.c_str(), &c), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Video configuration error: " + path + ":2: <rate>: \"fast\" is not a number\n");

    {
        // The block ends the override before the next one is set. With an empty argument the
        // variable alone decides the source.
        VideoOverride env("file:rec.avi");
        ASSERT_EQ(arVideoConfigRead("", &c), 0);
        EXPECT_EQ(c.source, AR_VIDEO_FILE);
        EXPECT_STREQ(c.file, "rec.avi");
    }
    {
        // A value that cannot be understood makes the whole read fail; it does not fall back to
        // the defaults.
        VideoOverride env("telescope");
        testing::internal::CaptureStdout();
        EXPECT_EQ(arVideoConfigRead("", &c), -1);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Video configuration error: OPTICORA_VIDEO=\"telescope\": expected camera:DEVICE"),
                  std::string::npos)
            << out;
    }
}

}  // namespace
