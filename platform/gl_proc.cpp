/*
 * Looks up extension functions through GLX, but only names in a fixed table whose extension the
 * current context offers. getGLProcAddress finds the entry and asks hasGLExtension before it calls
 * GLX. The extension string is read anew for each check, so the answer follows the context that is
 * current at the call.
 */
#include "platform/gl_proc.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <cstring>

namespace {
// Extension functions we know, with the extension that must be offered.
struct GLProcEntry {
    const char *name;
    const char *extension;
};
const GLProcEntry GL_PROC_TABLE[] = {
    {"glGenBuffersARB", "GL_ARB_vertex_buffer_object"},
    {"glBindBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glBufferDataARB", "GL_ARB_vertex_buffer_object"},
    {"glBufferSubDataARB", "GL_ARB_vertex_buffer_object"},
    {"glDeleteBuffersARB", "GL_ARB_vertex_buffer_object"},
    {"glIsBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glMapBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glUnmapBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glActiveTextureARB", "GL_ARB_multitexture"},
    {"glClientActiveTextureARB", "GL_ARB_multitexture"},
    {"glWindowPos2iARB", "GL_ARB_window_pos"},
    {"glWindowPos2fARB", "GL_ARB_window_pos"},
};
}

bool hasGLExtension(const char *extension)
{
    const char *all = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    // An empty name has to stop here: it would match with length 0, and the search below could
    // stay at one place forever.
    if (!all || !extension || !*extension)
        return false;
    size_t len = std::strlen(extension);
    for (const char *p = all; (p = std::strstr(p, extension)) != nullptr; p += len) {
        // Only a whole word counts: a search for GL_ARB_window_pos passes over
        // GL_ARB_window_pos_x, where '_' follows the match. Testing p == all first keeps p[-1]
        // inside the string.
        bool startOk = (p == all || p[-1] == ' ');
        bool endOk = (p[len] == ' ' || p[len] == '\0');
        if (startOk && endOk)
            return true;
    }
    return false;
}

void *getGLProcAddress(const char *name)
{
    if (!name)
        return nullptr;
    for (const GLProcEntry &entry : GL_PROC_TABLE) {
        if (std::strcmp(entry.name, name) == 0) {
            if (!hasGLExtension(entry.extension))
                return nullptr;
            return reinterpret_cast<void *>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
        }
    }
    return nullptr;
}
