/*
 * Prints two snapshots of global state: the detector and drawing modes, and the markers whose
 * m_visible is 1. Both functions only read those globals, so a report changes neither tracking nor
 * drawing.
 */
#include "app/diagnostics.h"
#include "app/startup.h"

#include "ar/detector_modes.h"
#include "ar/gl.h"
#include "markers/component_names.h"
#include "markers/marker_table.h"

#include <cstdio>

void debugReportMode()
{
    std::printf("//-----------------------------------\n");
    std::printf("**** in debugReportMode ****\n");
    // The heading goes to buffered stdout and the modes to stderr; without the flush the heading
    // could appear below the lines it introduces.
    std::fflush(stdout);
    if (arFittingMode == AR_FITTING_TO_INPUT)
        std::fprintf(stderr, "FittingMode (Z): INPUT IMAGE\n");
    else
        std::fprintf(stderr, "FittingMode (Z): COMPENSATED IMAGE\n");
    if (arImageProcMode != AR_IMAGE_PROC_IN_FULL)
        std::fprintf(stderr, "ProcMode (X)   : HALF IMAGE\n");
    else
        std::fprintf(stderr, "ProcMode (X)   : FULL IMAGE\n");
    // Both getters need live settings, hence the null tests. With no settings the full-resolution
    // text is printed.
    if (gArglSettings && arglDrawModeGet(gArglSettings) == AR_DRAW_BY_GL_DRAW_PIXELS)
        std::fprintf(stderr, "DrawMode (C)   : GL_DRAW_PIXELS\n");
    else if (gArglSettings && arglTexmapModeGet(gArglSettings) == AR_DRAW_TEXTURE_HALF_IMAGE)
        std::fprintf(stderr, "DrawMode (C)   : TEXTURE MAPPING (HALF RESOLUTION)\n");
    else
        std::fprintf(stderr, "DrawMode (C)   : TEXTURE MAPPING (FULL RESOLUTION)\n");
    if (arTemplateMatchingMode != AR_TEMPLATE_MATCHING_COLOR)
        std::fprintf(stderr, "TemplateMatchingMode (M)   : BW Template\n");
    else
        std::fprintf(stderr, "TemplateMatchingMode (M)   : Color Template\n");
    if (arMatchingPCAMode != AR_MATCHING_WITHOUT_PCA)
        std::fprintf(stderr, "MatchingPCAMode (P)   : With PCA\n");
    else
        std::fprintf(stderr, "MatchingPCAMode (P)   : Without PCA\n");
}

void printDetectedMarkers()
{
    // The last visible index is found first so that the list can end in a newline instead of a
    // comma: with markers 2 and 5 visible, lastVisible is 5 and "2, 5" is printed.
    int visibleCount = 0, lastVisible = -1;
    for (int i = 0; i < MARKER_COUNT; i++)
        if (gMarkerObjects[i].m_visible == 1) {
            visibleCount++;
            lastVisible = i;
        }
    std::printf("///////------------- 検出マーカを表示 -------------///////\n");
    std::printf("////// visible/max=%d/%d ... ", visibleCount, MARKER_COUNT);
    for (int i = 0; i < MARKER_COUNT; i++)
        if (gMarkerObjects[i].m_visible == 1)
            std::printf(i == lastVisible ? "%d \n" : "%d, ", i);
    for (int i = 0; i < MARKER_COUNT; i++)
        if (gMarkerObjects[i].m_visible == 1)
            std::printf("//     (マーカ%d :  %s, \n", i, componentNames[i]);
}
