// The replay picture of an exposure, drawn from the mascot view and read back small.
//
// [SECTION] Reading the view back
// [SECTION] The picture

#include "render/replay_picture.h"

#define GL_GLEXT_PROTOTYPES 1  // glext.h declares glWindowPos2i, a GL 1.4 call, only with it
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <vector>

#include "optics/live_variables.h"
#include "render/main_window.h"
#include "render/overlays.h"
#include "render/scene.h"

ReplayPicture gReplayPicture;

//-----------------------------------------------------------------------------
// [SECTION] Reading the view back
//-----------------------------------------------------------------------------

namespace {

const unsigned char VIEW_BACKGROUND = 51;   // the mascot view's clear colour, 0.2 grey

// The viewport's RGBA pixels, bottom row first, as GL reads them.
std::vector<unsigned char> readViewport(const GLint viewport[4])
{
    std::vector<unsigned char> pixels(static_cast<size_t>(viewport[2]) * viewport[3] * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Area average of the view into the picture's size, top row first; the
// mask holds where anything but the background was drawn.
void shrink(const std::vector<unsigned char> &view, int vw, int vh, std::vector<unsigned char> &grey,
            std::vector<unsigned char> &mask)
{
    const int w = REPLAY_PICTURE_WIDTH, h = REPLAY_PICTURE_HEIGHT;
    grey.assign(static_cast<size_t>(w) * h, 0);
    mask.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; y++) {
        const int y0 = y * vh / h, y1 = std::max(y0 + 1, (y + 1) * vh / h);
        for (int x = 0; x < w; x++) {
            const int x0 = x * vw / w, x1 = std::max(x0 + 1, (x + 1) * vw / w);
            double sum = 0;
            int count = 0, object = 0;
            for (int vy = y0; vy < y1; vy++)
                for (int vx = x0; vx < x1; vx++) {
                    // GL's rows run bottom up.
                    const unsigned char *p = &view[(static_cast<size_t>(vh - 1 - vy) * vw + vx) * 4];
                    const bool background = p[0] == VIEW_BACKGROUND && p[1] == VIEW_BACKGROUND &&
                                            p[2] == VIEW_BACKGROUND;
                    sum += background ? 0.0 : 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                    object += background ? 0 : 1;
                    count++;
                }
            const size_t i = static_cast<size_t>(y) * w + x;
            grey[i] = static_cast<unsigned char>(sum / count);
            mask[i] = object * 2 >= count ? 1 : 0;
        }
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The picture
//-----------------------------------------------------------------------------

bool renderReplayPicture(const ExposureOutcome &outcome, ReplayPicture &picture)
{
    makeMainWindowCurrent();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<unsigned char> grey, mask;
    bool drawn = viewport[2] > 0 && viewport[3] > 0;
    if (drawn) {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        // The frame's own picture so far (the video) goes back after the view.
        const std::vector<unsigned char> frame = readViewport(viewport);
        // The frame goes on drawing after this with the state it had.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        setupCameraAndLights();
        drawMascotView();
        const std::vector<unsigned char> view = readViewport(viewport);
        shrink(view, viewport[2], viewport[3], grey, mask);

        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glWindowPos2i(viewport[0], viewport[1]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDrawPixels(viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        glClear(GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        glPopClientAttrib();
    } else {
        grey.assign(static_cast<size_t>(REPLAY_PICTURE_WIDTH) * REPLAY_PICTURE_HEIGHT, 0);
        mask = grey;
    }
    shadeReplayPicture(outcome, laserColor, grey, mask, REPLAY_PICTURE_WIDTH, REPLAY_PICTURE_HEIGHT, picture);
    return drawn;
}
