// The capture devices and what each offers, asked of the V4L2 driver, and the
// configuration texts that choose one.
//
// [SECTION] Asking the driver
// [SECTION] The devices and their list
// [SECTION] Configuration texts

#include "video/camera_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// [SECTION] Asking the driver

namespace {

// A signal arriving during an ioctl can make it fail with EINTR although the request is fine.
// Without the repeat, the enumeration loops would take that for the end of a list.
int retryIoctl(int fd, unsigned long request, void *arg)
{
    int r;
    do
        r = ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

// Gathers the sizes of all formats in one list, in the order first met. A size offered in both
// YUYV and MJPG appears once here, while each format keeps its own mode for it.
void addSize(CameraDevice &camera, unsigned width, unsigned height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (std::find(camera.sizes.begin(), camera.sizes.end(), size) == camera.sizes.end())
        camera.sizes.push_back(size);
}

// Fixed bounds on what is asked, against a driver that never says "no more".
const unsigned MAX_FORMATS = 64, MAX_SIZES = 256, MAX_RATES = 64;

// V4L2 gives the time per frame, so the rate is the fraction turned over: 1/30 s gives 30,
// 1001/30000 s about 29.97. A zero numerator gives 0 instead of a division by zero.
double framesPerSecond(const v4l2_fract &interval)
{
    return interval.numerator ? static_cast<double>(interval.denominator) / interval.numerator : 0.0;
}

// The rates of one format at one size, highest first; a stepwise or
// continuous range gives its two ends.
std::vector<double> listRates(int fd, unsigned fourcc, unsigned width, unsigned height)
{
    std::vector<double> rates;
    // Asks index after index until the driver refuses one, which is how a V4L2 enumeration ends.
    // If index 0 is already refused, the list stays empty.
    for (unsigned i = 0; i < MAX_RATES; i++) {
        // Zeroed afresh for each request, because the driver writes its answer into the same
        // structure and V4L2 wants the reserved fields zero.
        v4l2_frmivalenum interval = {};
        interval.index = i;
        interval.pixel_format = fourcc;
        interval.width = width;
        interval.height = height;
        if (retryIoctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0)
            break;
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            rates.push_back(framesPerSecond(interval.discrete));
        } else {
            rates.push_back(framesPerSecond(interval.stepwise.min));  // the shortest interval
            rates.push_back(framesPerSecond(interval.stepwise.max));
            // One entry describes the whole range, so there is no further index to ask for.
            break;
        }
    }
    // unique drops only neighbouring equals, so the sort has to come first. A range whose two ends
    // coincide is left with one rate.
    std::sort(rates.begin(), rates.end(), [](double a, double b) { return a > b; });
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    return rates;
}

// format.fourcc must be set before the call, because the driver is asked for rates per format and
// size.
void addMode(int fd, CameraDevice &camera, CameraFormat &format, unsigned width, unsigned height)
{
    addSize(camera, width, height);
    CameraMode mode;
    mode.width = static_cast<int>(width);
    mode.height = static_cast<int>(height);
    mode.rates = listRates(fd, format.fourcc, width, height);
    format.modes.push_back(mode);
}

// Every pixel format with its sizes; a stepwise range gives its two ends.
void listFormats(int fd, CameraDevice &camera)
{
    for (unsigned f = 0; f < MAX_FORMATS; f++) {
        v4l2_fmtdesc description = {};
        description.index = f;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (retryIoctl(fd, VIDIOC_ENUM_FMT, &description) < 0)
            break;
        CameraFormat format;
        format.fourcc = description.pixelformat;
        format.description.assign(reinterpret_cast<const char *>(description.description),
                                  strnlen(reinterpret_cast<const char *>(description.description),
                                          sizeof description.description));
        for (unsigned s = 0; s < MAX_SIZES; s++) {
            v4l2_frmsizeenum size = {};
            size.index = s;
            size.pixel_format = format.fourcc;
            if (retryIoctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                addMode(fd, camera, format, size.discrete.width, size.discrete.height);
            } else {
                addMode(fd, camera, format, size.stepwise.min_width, size.stepwise.min_height);
                addMode(fd, camera, format, size.stepwise.max_width, size.stepwise.max_height);
                break;
            }
        }
        // A format without listed sizes is kept with empty modes, so it still shows in the
        // description; arCameraChooseFormat passes over it.
        camera.formats.push_back(format);
    }
    v4l2_format current = {};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Reads the format in force without changing it. If the request fails, the current size stays
    // as it was and the formats found still count.
    if (retryIoctl(fd, VIDIOC_G_FMT, &current) == 0) {
        camera.currentWidth = static_cast<int>(current.fmt.pix.width);
        camera.currentHeight = static_cast<int>(current.fmt.pix.height);
    }
}

// Stops at the first zero byte or at the end of the array, so text that fills its field without a
// terminator is not read past it.
std::string driverText(const __u8 *text, size_t size)
{
    return std::string(reinterpret_cast<const char *>(text), strnlen(reinterpret_cast<const char *>(text), size));
}

// videoN with N a number.
int deviceIndex(const char *name)
{
    // A bare "video" must be refused here: strtol would return 0 for the empty rest and leave end
    // on the terminator, which would pass as device 0.
    if (std::strncmp(name, "video", 5) != 0 || !name[5])
        return -1;
    char *end = nullptr;
    const long n = std::strtol(name + 5, &end, 10);
    // The rest of the name must be a number in full: video12 gives 12, while video1a and video4096
    // give -1.
    return (*end == '\0' && n >= 0 && n < 4096) ? static_cast<int>(n) : -1;
}

}  // namespace

// [SECTION] The devices and their list

bool arCameraProbe(const std::string &path, CameraDevice *camera)
{
    struct stat st;
    // Only devices: a regular file of that name is opened by nobody.
    if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // A device that cannot be opened, for want of permission for instance, counts as no camera.
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability caps = {};
    bool capture = false;
    if (retryIoctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
        // capabilities covers the whole device, device_caps just the node opened. A webcam can
        // have further nodes, such as one for metadata, and the node's own flags keep those from
        // being taken for cameras.
        const unsigned deviceCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        capture = (deviceCaps & V4L2_CAP_VIDEO_CAPTURE) != 0;
    }
    // The caller's camera is written only for a capture device and is unchanged on false. index is
    // not set here; arCameraList takes it from the file name.
    if (capture) {
        *camera = CameraDevice();
        camera->path = path;
        camera->name = driverText(caps.card, sizeof caps.card);
        camera->driver = driverText(caps.driver, sizeof caps.driver);
        listFormats(fd, *camera);
    }
    close(fd);
    return capture;
}

std::vector<CameraDevice> arCameraList(const char *dir)
{
    std::vector<CameraDevice> cameras;
    // A directory that cannot be opened gives an empty list, the same as one without cameras.
    DIR *folder = opendir(dir);
    if (!folder)
        return cameras;
    while (const dirent *entry = readdir(folder)) {
        const int index = deviceIndex(entry->d_name);
        if (index < 0)
            continue;
        CameraDevice camera;
        if (arCameraProbe(std::string(dir) + "/" + entry->d_name, &camera)) {
            camera.index = index;
            cameras.push_back(camera);
        }
    }
    closedir(folder);
    // readdir returns entries in no particular order. Sorting by number rather than by name puts
    // video2 before video10.
    std::sort(cameras.begin(), cameras.end(),
              [](const CameraDevice &a, const CameraDevice &b) { return a.index < b.index; });
    return cameras;
}

std::string arCameraDescribe(const CameraDevice &c)
{
    std::string text = c.path + "  device " + std::to_string(c.index) + "  \"" + c.name + "\" (" + c.driver + ")";
    for (size_t i = 0; i < c.sizes.size(); i++)
        text += (i ? " " : "  sizes ") + c.sizes[i];
    text += "\n";
    // One line per format, its modes separated by commas, such as 640x480 30/15 fps, 1280x720 10
    // fps. A mode without rates shows its size alone.
    for (const CameraFormat &f : c.formats) {
        text += "    " + arCameraFormatName(f.fourcc) + " (" + f.description + "):";
        for (size_t m = 0; m < f.modes.size(); m++) {
            const CameraMode &mode = f.modes[m];
            text += (m ? ", " : " ") + std::to_string(mode.width) + "x" + std::to_string(mode.height);
            for (size_t r = 0; r < mode.rates.size(); r++) {
                char rate[32];
                // %g keeps six significant digits and drops trailing zeros, so 30 prints as 30 and
                // 30000/1001 as 29.97.
                std::snprintf(rate, sizeof rate, "%s%g", r ? "/" : " ", mode.rates[r]);
                text += rate;
            }
            if (!mode.rates.empty())
                text += " fps";
        }
        text += "\n";
    }
    return text;
}

int arCameraListPrint(const char *dir)
{
    const std::vector<CameraDevice> cameras = arCameraList(dir);
    if (cameras.empty()) {
        std::printf("No camera found (no video capture device in %s); the virtual camera needs none.\n", dir);
        return 0;
    }
    for (const CameraDevice &c : cameras)
        std::printf("%s", arCameraDescribe(c).c_str());
    return static_cast<int>(cameras.size());
}

// [SECTION] Configuration texts

std::string arCameraConfig(int index, int width, int height)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<video>\n  <source>camera</source>\n  <device>" +
           std::to_string(index) + "</device>\n  <width>" + std::to_string(width) + "</width>\n  <height>" +
           std::to_string(height) + "</height>\n</video>\n";
}

namespace {

// Sets <name>value</name> inside <video> (the comments before it mention
// elements too), or adds it; false without a <video>.
bool setElement(std::string &xml, const std::string &name, const std::string &value)
{
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const size_t video = xml.find("<video>");
    if (video == std::string::npos)
        return false;
    const size_t from = xml.find(open, video);
    // Without an opening tag, npos is carried over and no closing tag is looked for. Both must be
    // found before anything is replaced.
    const size_t to = from == std::string::npos ? from : xml.find(close, from);
    if (from != std::string::npos && to != std::string::npos) {
        // Only the text between the tags is exchanged, and only at the first such element after
        // the video tag; the rest of the file, comments included, stays as written.
        xml.replace(from + open.size(), to - from - open.size(), value);
        return true;
    }
    // 7 is the length of the opening video tag, so the new element becomes the first one inside
    // it.
    xml.insert(video + 7, "\n  " + open + value + close);
    return true;
}

}  // namespace

// Works on a copy and returns an empty string when there is no video element to edit. A negative
// cameraIndex selects the synthetic source and leaves an existing device element alone.
std::string arConfigWithSource(const std::string &xml, int cameraIndex)
{
    std::string text = xml;
    if (!setElement(text, "source", cameraIndex >= 0 ? "camera" : "synthetic"))
        return "";
    if (cameraIndex >= 0 && !setElement(text, "device", std::to_string(cameraIndex)))
        return "";
    return text;
}
