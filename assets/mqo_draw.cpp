// Drawing a loaded MQO model, one triangle-array draw per material group.
//
// [SECTION] Materials and arrays
// [SECTION] Material groups - textured and plain
// [SECTION] The model

#include "assets/mqo_draw.h"

#include "assets/mqo_model.h"

#include <cstddef>
#include <cstdint>

//-----------------------------------------------------------------------------
// [SECTION] Materials and arrays
//-----------------------------------------------------------------------------

namespace {

// Offsets into the bound buffer, or addresses in the client array.
uintptr_t arrayBase(const MqoMaterialGroup &g, const void *clientArray)
{
    // Has to run before the gl*Pointer calls, since each of them records the buffer bound at that
    // moment. With a buffer the base is 0 and the pointers are plain offsets; without one they are
    // addresses in the arrays the loader keeps.
    if (gMqoVertexBufferAvailable) {
        pglBindBufferARB(GL_ARRAY_BUFFER_ARB, g.buffer);
        return 0;
    }
    return reinterpret_cast<uintptr_t>(clientArray);
}

const GLvoid *at(uintptr_t base, size_t offset)
{
    // Added as integers, since a base of 0 is no pointer that arithmetic could be done on.
    return reinterpret_cast<const GLvoid *>(base + offset);
}

void setMaterial(const MqoMaterialGroup &g, double alphaScale)
{
    const GLenum parameters[4] = {GL_DIFFUSE, GL_AMBIENT, GL_SPECULAR, GL_EMISSION};
    const float *values[4] = {g.diffuse, g.ambient, g.specular, g.emission};
    for (int i = 0; i < 4; i++) {
        // Only alpha is scaled, so a lower opacity fades the model without darkening it: alpha 0.8
        // at opacity 128 gives 0.8 * 128 / 255, about 0.4.
        float colour[4] = {values[i][0], values[i][1], values[i][2], static_cast<float>(values[i][3] * alphaScale)};
        glMaterialfv(GL_FRONT_AND_BACK, parameters[i], colour);
    }
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, g.power);
}

//-----------------------------------------------------------------------------
// [SECTION] Material groups
//-----------------------------------------------------------------------------

void drawTexturedGroup(const MqoMaterialGroup &g)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Read before the enables below, so that the end of the function switches off only what the
    // caller had off and binds the caller's texture again.
    GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);
    GLboolean blending = glIsEnabled(GL_BLEND);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, g.texture);

    uintptr_t base = arrayBase(g, g.texturedVertices);
    // Position, uv and normal are interleaved in one MqoVertexNT, hence the whole struct as stride
    // and one base for the three pointers.
    glVertexPointer(3, GL_FLOAT, sizeof(MqoVertexNT), at(base, offsetof(MqoVertexNT, position)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(MqoVertexNT), at(base, offsetof(MqoVertexNT, uv)));
    glNormalPointer(GL_FLOAT, sizeof(MqoVertexNT), at(base, offsetof(MqoVertexNT, normal)));
    // Counts for unlit drawing; with lighting on and colour material off, OpenGL uses the material
    // instead.
    glColor4fv(g.colour);
    glDrawArrays(GL_TRIANGLES, 0, g.vertexCount);

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (!blending)
        glDisable(GL_BLEND);
    if (!texturing)
        glDisable(GL_TEXTURE_2D);
    // A buffer left bound would make the caller's next client-array pointers count as offsets into
    // it.
    if (gMqoVertexBufferAvailable)
        pglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The untextured twin of drawTexturedGroup: it leaves the texture state alone and reads the
// smaller MqoVertexN, which has no uv.
void drawPlainGroup(const MqoMaterialGroup &g)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    uintptr_t base = arrayBase(g, g.vertices);
    glVertexPointer(3, GL_FLOAT, sizeof(MqoVertexN), at(base, offsetof(MqoVertexN, position)));
    glNormalPointer(GL_FLOAT, sizeof(MqoVertexN), at(base, offsetof(MqoVertexN, normal)));
    glColor4fv(g.colour);
    glDrawArrays(GL_TRIANGLES, 0, g.vertexCount);

    if (!blending)
        glDisable(GL_BLEND);
    if (gMqoVertexBufferAvailable)
        pglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The model
//-----------------------------------------------------------------------------

void mqoDrawModel(const MqoModel *model)
{
    if (!model)
        return;
    glPushMatrix();
    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    // The loader's normals point to the side from which a face's corners run clockwise, so
    // clockwise is the front here; the caller's winding is put back at the end.
    glFrontFace(GL_CW);
    double alphaScale = model->opacity / 255.0;
    for (int i = 0; i < model->objectCount; i++) {
        const MqoObject &object = model->objects[i];
        if (!object.visible)
            continue;
        glShadeModel(object.flatShading ? GL_FLAT : GL_SMOOTH);
        for (int k = 0; k < object.groupCount; k++) {
            const MqoMaterialGroup &g = object.groups[k];
            // Groups are indexed by material, so a material the object does not use leaves an
            // empty slot, as does one whose vertex memory could not be had.
            if (g.vertexCount == 0)
                continue;
            // A model without a material table is drawn with whatever material is current.
            if (g.materialValid)
                setMaterial(g, alphaScale);
            if (g.useTexture)
                drawTexturedGroup(g);
            else
                drawPlainGroup(g);
        }
    }
    glFrontFace(static_cast<GLenum>(frontFace));
    glPopMatrix();
}
