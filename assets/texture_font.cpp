#include "assets/texture_font.h"

#include "assets/tga_loader.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

void fontInitVideo()
{
    // Classic SDL without a display takes over the terminal; dummy needs nothing.
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::printf("SDL initialization failed: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_WM_SetCaption("RevizovIzir", nullptr);
    if (!SDL_GetVideoInfo()) {
        std::printf("SDL_GetVideoInfo() failed: %s", SDL_GetError());
        std::exit(1);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void fontLoadTexture()
{
    std::printf("Init() finished.\n");
    TgaImage image = {};
    tgaLoadImage(&image, "VedezAvizivoFont_grad.tga");
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // After a fallback the record holds the luminance checkerboard, and the
    // font texture is built from it.
    if (image.data && image.format != 0)
        gluBuild2DMipmaps(GL_TEXTURE_2D, image.format, image.width, image.height, image.format, GL_UNSIGNED_BYTE,
                          image.data);
    std::free(image.data);
}
