/*
 * Stores the beam paths; the search reads only entries below vertexCount, the committed vertices.
 */
#include "optics/beam_path.h"

BeamPath beamPaths[BEAM_COUNT];

bool beamPassedElement(int b, ElementType type)
{
    const BeamPath &path = beamPaths[b];
    for (int k = 0; k < path.vertexCount; k++)
        if (path.elementAt[k] == type)
            return true;
    return false;
}
