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

namespace {

int retryIoctl(int fd, unsigned long request, void *arg)
{
    int r;
    do
        r = ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

void addSize(CameraDevice &camera, unsigned width, unsigned height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (std::find(camera.sizes.begin(), camera.sizes.end(), size) == camera.sizes.end())
        camera.sizes.push_back(size);
}

// The sizes of every pixel format; a stepwise range gives its two ends.
void listSizes(int fd, CameraDevice &camera)
{
    for (unsigned f = 0; f < 64; f++) {
        v4l2_fmtdesc format = {};
        format.index = f;
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (retryIoctl(fd, VIDIOC_ENUM_FMT, &format) < 0)
            break;
        for (unsigned s = 0; s < 256; s++) {
            v4l2_frmsizeenum size = {};
            size.index = s;
            size.pixel_format = format.pixelformat;
            if (retryIoctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                addSize(camera, size.discrete.width, size.discrete.height);
            } else {
                addSize(camera, size.stepwise.min_width, size.stepwise.min_height);
                addSize(camera, size.stepwise.max_width, size.stepwise.max_height);
                break;
            }
        }
    }
}

// videoN with N a number.
int deviceIndex(const char *name)
{
    if (std::strncmp(name, "video", 5) != 0 || !name[5])
        return -1;
    char *end = nullptr;
    const long n = std::strtol(name + 5, &end, 10);
    return (*end == '\0' && n >= 0 && n < 4096) ? static_cast<int>(n) : -1;
}

}  // namespace

std::vector<CameraDevice> arCameraList(const char *dir)
{
    std::vector<CameraDevice> cameras;
    DIR *folder = opendir(dir);
    if (!folder)
        return cameras;
    while (const dirent *entry = readdir(folder)) {
        const int index = deviceIndex(entry->d_name);
        if (index < 0)
            continue;
        const std::string path = std::string(dir) + "/" + entry->d_name;
        struct stat st;
        // Only devices: a regular file of that name is opened by nobody.
        if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability caps = {};
        if (retryIoctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
            const unsigned deviceCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
            if (deviceCaps & V4L2_CAP_VIDEO_CAPTURE) {
                CameraDevice camera;
                camera.path = path;
                camera.index = index;
                camera.name.assign(reinterpret_cast<const char *>(caps.card), strnlen(reinterpret_cast<const char *>(caps.card), sizeof caps.card));
                camera.driver.assign(reinterpret_cast<const char *>(caps.driver), strnlen(reinterpret_cast<const char *>(caps.driver), sizeof caps.driver));
                listSizes(fd, camera);
                cameras.push_back(camera);
            }
        }
        close(fd);
    }
    closedir(folder);
    std::sort(cameras.begin(), cameras.end(),
              [](const CameraDevice &a, const CameraDevice &b) { return a.index < b.index; });
    return cameras;
}

int arCameraListPrint(const char *dir)
{
    const std::vector<CameraDevice> cameras = arCameraList(dir);
    if (cameras.empty()) {
        std::printf("No camera found (no video capture device in %s); the virtual camera needs none.\n", dir);
        return 0;
    }
    for (const CameraDevice &c : cameras) {
        std::printf("%s  device %d  \"%s\" (%s)", c.path.c_str(), c.index, c.name.c_str(), c.driver.c_str());
        for (size_t i = 0; i < c.sizes.size(); i++)
            std::printf("%s%s", i ? " " : "  sizes ", c.sizes[i].c_str());
        std::printf("\n");
    }
    return static_cast<int>(cameras.size());
}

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
    const size_t to = from == std::string::npos ? from : xml.find(close, from);
    if (from != std::string::npos && to != std::string::npos) {
        xml.replace(from + open.size(), to - from - open.size(), value);
        return true;
    }
    xml.insert(video + 7, "\n  " + open + value + close);
    return true;
}

}  // namespace

std::string arConfigWithSource(const std::string &xml, int cameraIndex)
{
    std::string text = xml;
    if (!setElement(text, "source", cameraIndex >= 0 ? "camera" : "synthetic"))
        return "";
    if (cameraIndex >= 0 && !setElement(text, "device", std::to_string(cameraIndex)))
        return "";
    return text;
}
