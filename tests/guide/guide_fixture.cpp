/*
 * Writes poses into the shared elementTable and traces from it, so elements are placed before
 * tracing.
 */
#include "guide/guide_fixture.h"

#include "evaluation/setup_evaluation.h"
#include "optics/element_table.h"

void place(ElementType type, double x, double y, double angle)
{
    elementTable[type].x = x;
    elementTable[type].y = y;
    elementTable[type].angle = angle;
}

void trace()
{
    resetBeams();
    traceBeams();
}

void traceLayout(int method)
{
    // opticalModel runs one above the method: 0..2 become 1..3.
    opticalModel = method + 1;
    hologramMethod = method;
    resetBeams();
    updateElementPositions();
    traceBeams();
    evaluateSetup();
}
