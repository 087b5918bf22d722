/*
 * Finds the smallest and largest coordinate on each axis in one pass over the client arrays of the
 * material groups, whether or not their object is visible.
 */
#include "assets/mqo_bounds.h"

#include "assets/mqo_model.h"

bool mqoModelBounds(const MqoModel *model, float min[3], float max[3])
{
    if (!model)
        return false;
    bool any = false;
    for (int i = 0; i < model->objectCount; i++) {
        const MqoObject &object = model->objects[i];
        for (int g = 0; g < object.groupCount; g++) {
            const MqoMaterialGroup &group = object.groups[g];
            for (int v = 0; v < group.vertexCount; v++) {
                const float *p = group.useTexture ? group.texturedVertices[v].position : group.vertices[v].position;
                for (int k = 0; k < 3; k++) {
                    // The first vertex fills both corners unconditionally, so the caller need not
                    // initialise min and max.
                    if (!any || p[k] < min[k])
                        min[k] = p[k];
                    if (!any || p[k] > max[k])
                        max[k] = p[k];
                }
                any = true;
            }
        }
    }
    return any;
}
