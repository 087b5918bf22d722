/*
 * Sizes the main window and finds the text resolution from what the X server reports. Two
 * functions compute from their arguments alone; the other two each open their own display
 * connection and close it before returning. The 0 x 0 that screenWorkArea gives without a display
 * means no limit to mainWindowSize, so its result can be passed straight on.
 */
#include "app/window_size.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
const int EXTRA_ROWS = 50;
// A window manager's title bar and borders, which the work area must hold too.
const int FRAME_WIDTH = 16;
const int FRAME_HEIGHT = 48;
}  // namespace

void mainWindowSize(int cameraWidth, int cameraHeight, int panelWidth, int workWidth, int workHeight,
                    int *width, int *height)
{
    // Starting at 1 means the image is never enlarged. Camera 640 x 480, panel 300, work area 800
    // x 600: the width allows 500 / 640 = 0.78, the height 550 / 480 = 1.15, so the window is 800
    // x 425.
    double scale = 1.0;
    if (workWidth > 0 && cameraWidth > 0)
        scale = std::min(scale, static_cast<double>(workWidth - panelWidth) / cameraWidth);
    if (workHeight > 0 && cameraHeight > 0)
        scale = std::min(scale, static_cast<double>(workHeight - EXTRA_ROWS) / cameraHeight);
    // A screen too small for even the panel still gets a window of a sane shape.
    scale = std::max(scale, 0.25);
    *width = static_cast<int>(std::floor(cameraWidth * scale)) + panelWidth;
    *height = static_cast<int>(std::floor(cameraHeight * scale)) + EXTRA_ROWS;
}

void screenWorkArea(int *width, int *height)
{
    *width = *height = 0;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    *width = DisplayWidth(display, DefaultScreen(display));
    *height = DisplayHeight(display, DefaultScreen(display));
    // True looks the atom up without creating it; None leaves the whole screen's size standing.
    Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), workArea, 0, 4, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            type == XA_CARDINAL && format == 32 && count >= 4) {
            // Format 32 properties come as longs: x, y, width, height of desktop 0.
            const long *area = reinterpret_cast<const long *>(data);
            *width = static_cast<int>(area[2]) - FRAME_WIDTH;
            *height = static_cast<int>(area[3]) - FRAME_HEIGHT;
        }
        // Freed outside the check above, as a property that fails it can still return a buffer.
        if (data)
            XFree(data);
    }
    XCloseDisplay(display);
}

double xftDpi(const char *resources)
{
    if (!resources)
        return 0.0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database)
        return 0.0;
    char *type = nullptr;
    XrmValue value = {0, nullptr};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        char *end = nullptr;
        dpi = std::strtod(value.addr, &end);
        // No digits leave end at the start; strtod also accepts "inf" and "nan".
        if (end == value.addr || !std::isfinite(dpi))
            dpi = 0.0;
    }
    // value.addr points into the database, so the number is parsed before this.
    XrmDestroyDatabase(database);
    return dpi;
}

double displayDpi()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0.0;
    // The string belongs to the display, so it is parsed before closing; null gives 0.
    const double dpi = xftDpi(XResourceManagerString(display));
    XCloseDisplay(display);
    return dpi;
}
