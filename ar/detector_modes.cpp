/*
 * Holds the detector's global settings and the debug image buffer behind arImage.
 */
#include "ar/detector_modes.h"

#include <vector>

int arDebug = 0;
ARUint8 *arImage = nullptr;
int arFittingMode = AR_FITTING_TO_INPUT;
int arImageProcMode = AR_IMAGE_PROC_IN_FULL;
int arTemplateMatchingMode = AR_TEMPLATE_MATCHING_COLOR;
int arMatchingPCAMode = AR_MATCHING_WITHOUT_PCA;

static std::vector<ARUint8> gDebugImage;

ARUint8 *arDebugImageBuffer(unsigned long bytes)
{
    if (gDebugImage.size() < bytes) gDebugImage.resize(bytes);
    // Growing may move the storage, so the pointer is taken anew on each call.
    arImage = gDebugImage.data();
    return arImage;
}

void arDetectorModesReset()
{
    arDebug = 0;
    // Swapping with an empty vector releases the memory; clear() would keep it.
    std::vector<ARUint8>().swap(gDebugImage);
    arImage = nullptr;
    arFittingMode = AR_FITTING_TO_INPUT;
    arImageProcMode = AR_IMAGE_PROC_IN_FULL;
    arTemplateMatchingMode = AR_TEMPLATE_MATCHING_COLOR;
    arMatchingPCAMode = AR_MATCHING_WITHOUT_PCA;
}
