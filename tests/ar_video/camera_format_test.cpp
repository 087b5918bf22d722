// The format, size and rate asked of a camera, chosen from what a camera
// offers (fake offers here: no camera is needed), and how the offer is shown.
#include "video/camera_format.h"
#include "video/camera_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Packs four characters with the first in the lowest byte, so "YUYV" becomes 0x56595559. It reads
// exactly four, so shorter names need padding, as in "Y16 ".
unsigned fourcc(const char *name)
{
    return static_cast<unsigned>(name[0]) | static_cast<unsigned>(name[1]) << 8 |
           static_cast<unsigned>(name[2]) << 16 | static_cast<unsigned>(name[3]) << 24;
}

// Builds one entry of an offer; each mode is a width, a height and the list of its rates.
CameraFormat format(const char *code, const char *description, std::vector<CameraMode> modes)
{
    CameraFormat f;
    f.fourcc = fourcc(code);
    f.description = description;
    f.modes = std::move(modes);
    return f;
}

// A USB 2 HD webcam: Motion-JPEG at full rate, raw frames as the link allows,
// and H.264, which the reader cannot decode.
const std::vector<CameraFormat> USB2_WEBCAM = {
    format("YUYV", "YUYV 4:2:2",
           {{1920, 1080, {5}}, {1280, 720, {10, 5}}, {640, 480, {30, 15}}, {320, 240, {30}}}),
    format("MJPG", "Motion-JPEG",
           {{1920, 1080, {30, 15}}, {1280, 720, {30, 15}}, {640, 480, {30, 15}}, {320, 240, {30}}}),
    format("H264", "H.264", {{1920, 1080, {30}}, {1280, 720, {30}}}),
};
// A USB 3 camera: raw frames at full rate at every size.
const std::vector<CameraFormat> USB3_CAMERA = {
    format("NV12", "Y/UV 4:2:0", {{1280, 720, {60, 30}}, {640, 480, {60, 30}}}),
    format("YUYV", "YUYV 4:2:2", {{1280, 720, {60, 30}}, {640, 480, {60, 30}}}),
    format("MJPG", "Motion-JPEG", {{1280, 720, {60, 30}}}),
};
// Two offers at the edge: one without any raw format, and one with nothing the reader can decode.
const std::vector<CameraFormat> ONLY_MJPEG = {format("MJPG", "Motion-JPEG", {{640, 480, {30}}})};
const std::vector<CameraFormat> ONLY_H264 = {format("H264", "H.264", {{1280, 720, {30}}})};

TEST(CameraFormat, TheChoiceForWhatIsAskedAndWhatIsOffered)
{
    // The current size matters only in rows that ask for 0 by 0. A row whose want is empty expects
    // zeros for the size and rate as well.
    struct Case {
        const std::vector<CameraFormat> *offer;
        int width, height;
        double rate;
        const char *format;       // configured, "" for none
        int currentWidth, currentHeight;
        const char *want;         // fourcc, "" for none
        int wantWidth, wantHeight;
        double wantRate;
        const char *why;
    };
    // At 1280x720 the first webcam sends YUYV at no more than 10 fps, so Motion-JPEG wins with 30;
    // at 640x480 both reach 30 and the raw format is taken. A configured format overrides this
    // even at a lower rate, and one that is not offered gives no choice, not a substitute. For a
    // size not offered, 1024x576 goes up to 1280x720, which covers it both ways, while 2560x1440
    // falls back to 1920x1080.
    const Case cases[] = {
        {&USB2_WEBCAM, 1280, 720, 30, "", 640, 480, "MJPG", 1280, 720, 30, "HD: Motion-JPEG at full rate"},
        {&USB2_WEBCAM, 1920, 1080, 0, "", 640, 480, "MJPG", 1920, 1080, 30, "no rate: the highest"},
        {&USB2_WEBCAM, 640, 480, 30, "", 640, 480, "YUYV", 640, 480, 30, "VGA: raw at full rate"},
        {&USB2_WEBCAM, 640, 480, 15, "", 640, 480, "YUYV", 640, 480, 15, "the lowest rate reaching the asked"},
        {&USB2_WEBCAM, 640, 480, 29.97, "", 640, 480, "YUYV", 640, 480, 30, "29.97 is 30"},
        {&USB2_WEBCAM, 640, 480, 60, "", 640, 480, "YUYV", 640, 480, 30, "too fast: the highest offered"},
        {&USB2_WEBCAM, 1280, 720, 30, "YUYV", 640, 480, "YUYV", 1280, 720, 10, "a configured format wins"},
        {&USB2_WEBCAM, 1280, 720, 30, "GREY", 640, 480, "", 0, 0, 0, "a configured format not offered"},
        {&USB2_WEBCAM, 1024, 576, 30, "", 640, 480, "MJPG", 1280, 720, 30, "not offered: the smallest cover"},
        {&USB2_WEBCAM, 2560, 1440, 30, "", 640, 480, "MJPG", 1920, 1080, 30, "none covers: the largest"},
        {&USB2_WEBCAM, 0, 0, 30, "", 320, 240, "YUYV", 320, 240, 30, "no size: the camera's current one"},
        {&USB2_WEBCAM, 0, 0, 0, "", 0, 0, "YUYV", 640, 480, 30, "no size told either: 640x480"},
        {&USB3_CAMERA, 1280, 720, 30, "", 640, 480, "MJPG", 1280, 720, 30, "HD, all at full rate: Motion-JPEG"},
        {&USB3_CAMERA, 640, 480, 30, "", 640, 480, "YUYV", 640, 480, 30, "raw: YUYV before NV12"},
        {&USB3_CAMERA, 640, 480, 0, "", 640, 480, "YUYV", 640, 480, 60, "raw at its highest rate"},
        {&ONLY_MJPEG, 640, 480, 30, "", 640, 480, "MJPG", 640, 480, 30, "VGA without a raw format"},
        {&ONLY_H264, 1280, 720, 30, "", 640, 480, "", 0, 0, 0, "nothing the reader decodes"},
    };
    for (const Case &c : cases) {
        // An empty format string is passed as code 0, meaning that none is configured; fourcc must
        // not be called on it, as it would read past the end.
        const CameraChoice got = arCameraChooseFormat(*c.offer, c.width, c.height, c.rate,
                                                      c.format[0] ? fourcc(c.format) : 0, c.currentWidth,
                                                      c.currentHeight);
        EXPECT_EQ(got.fourcc, c.want[0] ? fourcc(c.want) : 0u) << c.why;
        EXPECT_EQ(got.width, c.wantWidth) << c.why;
        EXPECT_EQ(got.height, c.wantHeight) << c.why;
        EXPECT_DOUBLE_EQ(got.rate, c.wantRate) << c.why;
    }
    // An empty offer must come back as no choice, with no current size to fall back on either.
    EXPECT_EQ(arCameraChooseFormat({}, 640, 480, 30, 0, 0, 0).fourcc, 0u);
}

TEST(CameraFormat, NamesAsShownAndAsTheConfigurationWritesThem)
{
    // MJPG is the one code here shown under a longer name, and the space that pads "Y16 " to four
    // characters is dropped.
    EXPECT_EQ(arCameraFormatName(fourcc("MJPG")), "MJPEG");
    EXPECT_EQ(arCameraFormatName(fourcc("YUYV")), "YUYV");
    EXPECT_EQ(arCameraFormatName(fourcc("Y16 ")), "Y16");
    struct Case {
        const char *name;
        const char *code;   // "" for none
    };
    // Letter case is ignored, and "Y16" gets its padding space back. MJPEG is accepted as a
    // five-letter name, but other names longer than four characters, such as MJPEX, give 0, as do
    // an empty name and one with a dash.
    const Case cases[] = {
        {"MJPEG", "MJPG"}, {"mjpeg", "MJPG"}, {"MJPG", "MJPG"}, {"yuyv", "YUYV"}, {"Y16", "Y16 "},
        {"", ""},          {"MOTION", ""},    {"MJ-G", ""},     {"MJPEX", ""},
    };
    // The loop after this one sends each webcam format through both functions: MJPG becomes
    // "MJPEG" and must come back as MJPG.
    for (const Case &c : cases)
        EXPECT_EQ(arCameraFormatCode(c.name), c.code[0] ? fourcc(c.code) : 0u) << c.name;
    // What the window shows, the configuration takes back.
    for (const CameraFormat &f : USB2_WEBCAM)
        EXPECT_EQ(arCameraFormatCode(arCameraFormatName(f.fourcc).c_str()), f.fourcc);
}

TEST(CameraFormat, TheListShowsEveryFormatWithItsSizesAndRates)
{
    CameraDevice camera;
    camera.path = "/dev/video2";
    camera.index = 2;
    camera.name = "HD Webcam";
    camera.driver = "uvcvideo";
    camera.sizes = {"1280x720", "640x480"};
    // The odd entries test the printing of rates: 29.97 must keep its decimals while 30 shows
    // none, and a size with an empty rate list must appear without "fps".
    camera.formats = {format("MJPG", "Motion-JPEG", {{1280, 720, {30, 15}}, {640, 480, {29.97}}}),
                      format("YUYV", "YUYV 4:2:2", {{1280, 720, {10}}, {640, 480, {}}})};
    // Compared as a whole, so spacing, the order of formats, sizes and rates, and the newline
    // after the last format are all fixed. Rates of one size are joined by a slash, as in 30/15.
    EXPECT_EQ(arCameraDescribe(camera), "/dev/video2  device 2  \"HD Webcam\" (uvcvideo)  sizes 1280x720 640x480\n"
                                        "    MJPEG (Motion-JPEG): 1280x720 30/15 fps, 640x480 29.97 fps\n"
                                        "    YUYV (YUYV 4:2:2): 1280x720 10 fps, 640x480\n");
}

}  // namespace
