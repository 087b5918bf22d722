#pragma once
// Entry point of an OpenGL extension function in the current context, or null.
// Mesa hands out stubs for any name, so the function's extension must be in the
// extension string; names we do not know an extension for give null.

void *getGLProcAddress(const char *name);

// True when the current context's extension string lists this extension exactly.
bool hasGLExtension(const char *extension);
