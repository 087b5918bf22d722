// The video frame as background: drawn with glDrawPixels or as a texture,
// optionally on a grid that undoes the lens distortion.
//
// [SECTION] The settings of a context
// [SECTION] Upload once, geometry, drawing
// [SECTION] Calls

#include "ar/gl.h"

#include "ar/detector_modes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <opencv2/imgproc.hpp>

// [SECTION] The settings of a context

struct ARGL_CONTEXT_SETTINGS {
    int drawMode;
    int texmapMode;
    int distortionCompensation;
    // texture: made on first use, remade when the uploaded size changes
    GLuint texture;
    int textureWidth, textureHeight;     // the frame's size, or its power-of-two cover on old GL
    int anySize;                         // 1: textures of any size, -1: powers of two only, 0: not asked yet
    unsigned char *upload;               // the frame as BGRA, kept for the next frame
    size_t uploadSize;
    // what the texture holds, so that a frame is uploaded once however often it is drawn
    long uploadedSerial;                 // -1: nothing reusable
    const ARUint8 *uploadedImage;
    int uploadedTexmapMode, uploadedWidth, uploadedHeight;
    // display list of the textured geometry and what it was built for
    GLuint list;
    int listTexmapMode, listCompensation, listWidth, listHeight, listXsize, listYsize;
    double listZoom, listDist[4];
};

// [SECTION] Upload once, geometry, drawing

namespace {

const int GRID = 20;

// Smallest power of two not below n, and at least 1: 640 gives 1024, 512 stays 512.
int powerOfTwo(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// Rows of the frame as BGRA with opaque alpha. Mesa stores textures with four
// bytes a texel and converts three-byte uploads on a slow generic path; this
// copy (vectorised by OpenCV) is several times cheaper. Null without memory.
const unsigned char *bgraRows(ARGL_CONTEXT_SETTINGS *s, const ARUint8 *image, int width, int rows, int rowStep)
{
    size_t bytes = static_cast<size_t>(width) * rows * 4;
    if (bytes > s->uploadSize) {
        unsigned char *bigger = static_cast<unsigned char *>(std::realloc(s->upload, bytes));
        if (!bigger) return nullptr;
        s->upload = bigger;
        s->uploadSize = bytes;
    }
    // Half mode reads every second row: a view with twice the row step.
    const cv::Mat in(rows, width, CV_8UC3, const_cast<ARUint8 *>(image), static_cast<size_t>(width) * 3 * rowStep);
    cv::Mat out(rows, width, CV_8UC4, s->upload);
    cv::cvtColor(in, out, cv::COLOR_BGR2BGRA);
    return s->upload;
}

// Texture sizes other than powers of two (OpenGL 2.0, or the extension before it).
bool anyTextureSize(ARGL_CONTEXT_SETTINGS *s)
{
    if (!s->anySize) {
        const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        const bool two = version && std::atoi(version) >= 2;
        s->anySize = two || (extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two")) ? 1 : -1;
    }
    return s->anySize > 0;
}

// The textured geometry for a width x height frame of a camera of xsize x ysize
// (width = xsize / 2 for the half-size debug image).
void buildList(ARGL_CONTEXT_SETTINGS *s, const ARParam *cparam, int width, int height, double zoom)
{
    if (!s->list) s->list = glGenLists(1);
    double scale = static_cast<double>(cparam->xsize) / width;   // 1, or 2 for the half-size image
    double tw = s->textureWidth, th = s->textureHeight;
    // Half mode stores 240 rows of a 480-row frame in a 256-row texture, so the bottom coordinate
    // is 480 * 0.5 / 256 = 0.9375, just as 480 / 512 in full mode.
    double rows = s->texmapMode == AR_DRAW_TEXTURE_HALF_IMAGE ? 0.5 : 1.0;   // texture rows per frame row
    glNewList(s->list, GL_COMPILE);
    if (s->distortionCompensation) {
        for (int j = 0; j < GRID; j++) {
            // One strip per grid row, alternating between its upper and lower edge; neighbouring
            // strips compute the same points on their shared edge, so no gaps open between them.
            glBegin(GL_QUAD_STRIP);
            for (int i = 0; i <= GRID; i++)
                for (int jj = j; jj <= j + 1; jj++) {
                    double x = static_cast<double>(width) * i / GRID, y = static_cast<double>(height) * jj / GRID;
                    double ix, iy;
                    // The distortion factors apply to full camera pixels. For a 320-wide debug
                    // image of a 640-wide camera, grid column 1 is at x = 16 and goes in as 32,
                    // while the texture coordinate below keeps 16.
                    arParamObserv2Ideal(cparam->dist_factor, x * scale, y * scale, &ix, &iy);
                    glTexCoord2d(x / tw, y * rows / th);
                    // The projection has y up and the frame has row 0 at the top, hence ysize -
                    // iy.
                    glVertex2d(ix * zoom, (cparam->ysize - iy) * zoom);
                }
            glEnd();
        }
    } else {
        double right = width / tw, bottom = height * rows / th;
        glBegin(GL_QUADS);
        glTexCoord2d(0.0, bottom);
        glVertex2d(0.0, 0.0);
        glTexCoord2d(right, bottom);
        glVertex2d(cparam->xsize * zoom, 0.0);
        glTexCoord2d(right, 0.0);
        glVertex2d(cparam->xsize * zoom, cparam->ysize * zoom);
        glTexCoord2d(0.0, 0.0);
        glVertex2d(0.0, cparam->ysize * zoom);
        glEnd();
    }
    glEndList();
    // Remember what the list was built from; listIsCurrent compares the same fields, so a new
    // input to the geometry has to be added in both places.
    s->listTexmapMode = s->texmapMode;
    s->listCompensation = s->distortionCompensation;
    s->listWidth = width;
    s->listHeight = height;
    s->listXsize = cparam->xsize;
    s->listYsize = cparam->ysize;
    s->listZoom = zoom;
    std::memcpy(s->listDist, cparam->dist_factor, sizeof(s->listDist));
}

bool listIsCurrent(const ARGL_CONTEXT_SETTINGS *s, const ARParam *cparam, int width, int height, double zoom)
{
    return s->list && s->listTexmapMode == s->texmapMode && s->listCompensation == s->distortionCompensation &&
           s->listWidth == width && s->listHeight == height && s->listXsize == cparam->xsize &&
           s->listYsize == cparam->ysize && s->listZoom == zoom &&
           std::memcmp(s->listDist, cparam->dist_factor, sizeof(s->listDist)) == 0;
}

// Uploads the frame unless the texture holds it already (same serial, picture
// and rows), so that a camera frame is converted and uploaded once.
void uploadFrame(ARGL_CONTEXT_SETTINGS *s, const ARUint8 *image, long serial, int width, int height)
{
    bool half = s->texmapMode == AR_DRAW_TEXTURE_HALF_IMAGE;
    int uploadHeight = half ? height / 2 : height;
    bool fit = anyTextureSize(s);
    int tw = fit ? width : powerOfTwo(width), th = fit ? uploadHeight : powerOfTwo(uploadHeight);
    if (!s->texture) glGenTextures(1, &s->texture);
    glBindTexture(GL_TEXTURE_2D, s->texture);
    if (tw != s->textureWidth || th != s->textureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        s->textureWidth = tw;
        s->textureHeight = th;
        s->listWidth = 0;   // texture coordinates changed
        s->uploadedSerial = -1;
    }
    if (serial >= 0 && serial == s->uploadedSerial && image == s->uploadedImage &&
        s->uploadedTexmapMode == s->texmapMode && s->uploadedWidth == width && s->uploadedHeight == height)
        return;
    // Half mode uploads rows 0, 2, 4, ...
    const unsigned char *rows = bgraRows(s, image, width, uploadHeight, half ? 2 : 1);
    if (!rows) return;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, uploadHeight, GL_BGRA, GL_UNSIGNED_BYTE, rows);
    glPopClientAttrib();
    s->uploadedSerial = serial;
    s->uploadedImage = image;
    s->uploadedTexmapMode = s->texmapMode;
    s->uploadedWidth = width;
    s->uploadedHeight = height;
}

void drawTexture(ARGL_CONTEXT_SETTINGS *s, const ARUint8 *image, long serial, const ARParam *cparam, int width,
                 int height, double zoom)
{
    uploadFrame(s, image, serial, width, height);
    if (!listIsCurrent(s, cparam, width, height, zoom)) buildList(s, cparam, width, height, zoom);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glCallList(s->list);
}

void drawPixels(const ARUint8 *image, int width, int height, double zoom)
{
    GLint viewport[4];
    // Pixel zoom is in window pixels: a 640-wide frame in a 1280-wide viewport needs 2 at zoom 1.
    // The vertical factor is negative because the rows come top first and must run downwards from
    // the raster position.
    glGetIntegerv(GL_VIEWPORT, viewport);
    // An enabled texture would be applied to the drawn pixels too.
    glDisable(GL_TEXTURE_2D);
    // width < xsize for the half-size debug image, which is drawn twice as large.
    glPixelZoom(static_cast<GLfloat>(zoom * viewport[2] / width), static_cast<GLfloat>(-zoom * viewport[3] / height));
    // The top-left corner of the viewport, in window coordinates: never clipped
    // the way a raster position on the view volume's edge can be.
    glWindowPos2i(viewport[0], viewport[1] + viewport[3]);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows are packed at 3 bytes a pixel and need not end on a multiple of 4: 321 pixels take 963
    // bytes, where an alignment of 4 would step 964.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDrawPixels(width, height, GL_BGR, GL_UNSIGNED_BYTE, image);
    glPopClientAttrib();
}

}  // namespace

// [SECTION] Calls

ARGL_CONTEXT_SETTINGS_REF arglSetupForCurrentContext()
{
    ARGL_CONTEXT_SETTINGS *s = static_cast<ARGL_CONTEXT_SETTINGS *>(std::calloc(1, sizeof(ARGL_CONTEXT_SETTINGS)));
    if (!s) return nullptr;
    s->drawMode = AR_DRAW_BY_TEXTURE_MAPPING;
    s->texmapMode = AR_DRAW_TEXTURE_FULL_IMAGE;
    s->distortionCompensation = 1;
    s->uploadedSerial = -1;
    return s;
}

void arglCleanup(ARGL_CONTEXT_SETTINGS_REF contextSettings)
{
    if (!contextSettings) return;
    if (contextSettings->texture) glDeleteTextures(1, &contextSettings->texture);
    if (contextSettings->list) glDeleteLists(contextSettings->list, 1);
    std::free(contextSettings->upload);
    std::free(contextSettings);
}

void arglDispImage(ARUint8 *image, const ARParam *cparam, double zoom, ARGL_CONTEXT_SETTINGS_REF contextSettings)
{
    arglDispImageFrame(image, -1, cparam, zoom, contextSettings);
}

void arglDispImageFrame(ARUint8 *image, long serial, const ARParam *cparam, double zoom,
                        ARGL_CONTEXT_SETTINGS_REF contextSettings)
{
    if (!contextSettings || !cparam || cparam->xsize <= 0 || cparam->ysize <= 0) return;
    int width = cparam->xsize, height = cparam->ysize;
    if (arDebug) {
        image = arImage;
        if (arImageProcMode == AR_IMAGE_PROC_IN_HALF) {
            width /= 2;
            height /= 2;
        }
    }
    if (!image || width <= 0 || height <= 0) return;

    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_PIXEL_MODE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, cparam->xsize, 0.0, cparam->ysize, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    if (contextSettings->drawMode == AR_DRAW_BY_GL_DRAW_PIXELS) drawPixels(image, width, height, zoom);
    else drawTexture(contextSettings, image, serial, cparam, width, height, zoom);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void arglDrawModeSet(ARGL_CONTEXT_SETTINGS_REF contextSettings, int mode)
{
    // Unknown values leave the old mode in place. The mode is read at each draw, so a change shows
    // with the next frame.
    if (contextSettings && (mode == AR_DRAW_BY_GL_DRAW_PIXELS || mode == AR_DRAW_BY_TEXTURE_MAPPING))
        contextSettings->drawMode = mode;
}

int arglDrawModeGet(ARGL_CONTEXT_SETTINGS_REF contextSettings)
{
    return contextSettings ? contextSettings->drawMode : -1;
}

void arglTexmapModeSet(ARGL_CONTEXT_SETTINGS_REF contextSettings, int mode)
{
    // The next textured draw finds that the list was built for the other mode and rebuilds it, as
    // the texture rows per frame row differ.
    if (contextSettings && (mode == AR_DRAW_TEXTURE_FULL_IMAGE || mode == AR_DRAW_TEXTURE_HALF_IMAGE))
        contextSettings->texmapMode = mode;
}

int arglTexmapModeGet(ARGL_CONTEXT_SETTINGS_REF contextSettings)
{
    return contextSettings ? contextSettings->texmapMode : -1;
}

void arglDistortionCompensationSet(ARGL_CONTEXT_SETTINGS_REF contextSettings, int enable)
{
    // Stored as exactly 0 or 1, so two different nonzero arguments don't look like a change to
    // listIsCurrent.
    if (contextSettings) contextSettings->distortionCompensation = enable ? 1 : 0;
}

int arglDistortionCompensationGet(ARGL_CONTEXT_SETTINGS_REF contextSettings)
{
    return contextSettings ? contextSettings->distortionCompensation : -1;
}
