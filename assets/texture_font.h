#pragma once
// The texture font's two start-up steps. No SDL window is made: the window
// belongs to GLUT. The font texture's name is not kept; it stays bound to
// GL_TEXTURE_2D when start-up ends.

// Starts SDL's video and joystick subsystems and names the application; ends
// the process with status 1 when SDL cannot start. Without an X server it
// picks SDL's dummy video driver unless one is chosen already.
void fontInitVideo();

// Loads "VedezAvizivoFont_grad.tga" (working directory) into a new mipmapped
// texture and leaves it bound. Needs the main window's OpenGL context.
void fontLoadTexture();
