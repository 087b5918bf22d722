#include "guide/label_layout.h"

#include <algorithm>
#include <cmath>

namespace {

const float GAP = 4.0f;        // px between a point and its label, and between labels
const int RINGS = 6;           // places tried further out, one label height each
const int PLACES_PER_RING = 8; // round the point: right, above, left, below and the corners

float overlapArea(const LabelBox &a, const LabelBox &b)
{
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// The label at place (ring, place) round its point, kept in the frame.
void placeAt(LabelBox &l, int ring, int place, float x0, float y0, float x1, float y1)
{
    const float reach = GAP + ring * (l.height + GAP);
    const float dx[PLACES_PER_RING] = {1, 0, -1, 0, 1, -1, -1, 1};
    const float dy[PLACES_PER_RING] = {0, 1, 0, -1, 1, 1, -1, -1};
    // Right of the point the label starts there; left of it, it ends there.
    float x = dx[place] > 0 ? l.anchorX + reach : dx[place] < 0 ? l.anchorX - reach - l.width : l.anchorX - l.width / 2;
    float y = dy[place] > 0 ? l.anchorY + reach : dy[place] < 0 ? l.anchorY - reach - l.height : l.anchorY - l.height / 2;
    l.x = std::max(x0, std::min(x, x1 - l.width));
    l.y = std::max(y0, std::min(y, y1 - l.height));
}

}  // namespace

bool labelsOverlap(const LabelBox &a, const LabelBox &b)
{
    return overlapArea(a, b) > 0.0f;
}

void layOutLabels(LabelBox *labels, int count, int fixed, float x0, float y0, float x1, float y1)
{
    for (int i = std::max(fixed, 0); i < count; i++) {
        LabelBox &l = labels[i];
        if (l.width > x1 - x0 || l.height > y1 - y0) {
            l.x = x0;
            l.y = y0;
            continue;
        }
        float best = -1.0f;
        LabelBox bestPlace = l;
        for (int ring = 0; ring < RINGS && best != 0.0f; ring++)
            for (int place = 0; place < PLACES_PER_RING && best != 0.0f; place++) {
                LabelBox tried = l;
                placeAt(tried, ring, place, x0, y0, x1, y1);
                float overlap = 0.0f;
                for (int j = 0; j < i; j++) {
                    LabelBox spaced = labels[j];   // keep a gap round the labels placed
                    spaced.x -= GAP / 2;
                    spaced.y -= GAP / 2;
                    spaced.width += GAP;
                    spaced.height += GAP;
                    overlap += overlapArea(tried, spaced);
                }
                if (best < 0.0f || overlap < best) {
                    best = overlap;
                    bestPlace = tried;
                }
            }
        l = bestPlace;
    }
}
