#pragma once
// The main window's size: the camera image at its own size beside the docked
// panel, with 50 rows more below, shrunk (keeping the image's aspect) when
// that does not fit the screen's work area.

// workWidth/workHeight <= 0: no limit.
void mainWindowSize(int cameraWidth, int cameraHeight, int panelWidth, int workWidth, int workHeight,
                    int *width, int *height);

// The screen's work area (without task bars) as the window manager gives it,
// less room for the window's frame; the whole screen without a window
// manager; 0 x 0 without a display.
void screenWorkArea(int *width, int *height);

// Xft.dpi of an X resource database given as text (as xrdb loads it onto the
// screen); 0 when it is not set or not a number.
double xftDpi(const char *resources);

// The display's resolution for the window's texts: Xft.dpi of the X server's
// resource database, 0 where it is not set or there is no display.
double displayDpi();
