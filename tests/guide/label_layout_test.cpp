// Ghost labels placed clear of each other and inside the video, whatever
// crowd of parts a bench gives.
#include "guide/label_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const float W = 640, H = 480;   // the video

struct LayoutCase {
    const char *what;
    std::vector<std::vector<float>> labels;   // anchor x, y, width, height
};

const LayoutCase CASES[] = {
    {"one label beside its point", {{100, 100, 60, 14}}},
    {"two parts at one place", {{300, 200, 80, 14}, {300, 200, 80, 14}}},
    {"a row of close parts", {{200, 240, 90, 14}, {215, 240, 90, 14}, {230, 240, 90, 14}, {245, 240, 90, 14},
                              {260, 240, 90, 14}}},
    {"at the right edge", {{635, 240, 120, 14}, {630, 250, 120, 14}}},
    {"in the corners", {{0, 0, 70, 14}, {640, 480, 70, 14}, {0, 480, 70, 14}, {640, 0, 70, 14}}},
    {"a long Japanese label", {{320, 470, 300, 16}, {330, 470, 200, 16}}},
};

}  // namespace

TEST(LabelLayout, LabelsStayInTheVideoAndClearOfEachOther)
{
    for (const LayoutCase &c : CASES) {
        SCOPED_TRACE(c.what);
        std::vector<LabelBox> boxes;
        for (const std::vector<float> &l : c.labels)
            boxes.push_back({l[0], l[1], l[2], l[3], -1, -1});
        layOutLabels(boxes.data(), static_cast<int>(boxes.size()), 0, 0, 0, W, H);
        for (size_t i = 0; i < boxes.size(); i++) {
            const LabelBox &b = boxes[i];
            EXPECT_GE(b.x, 0) << i;
            EXPECT_GE(b.y, 0) << i;
            EXPECT_LE(b.x + b.width, W) << i;
            EXPECT_LE(b.y + b.height, H) << i;
            for (size_t j = 0; j < i; j++)
                EXPECT_FALSE(labelsOverlap(boxes[i], boxes[j])) << i << " over " << j;
        }
    }
}

// A label that has room beside its point stays next to it (a short leader).
TEST(LabelLayout, AFreeLabelStaysBesideItsPoint)
{
    LabelBox b = {100, 100, 60, 14, 0, 0};
    layOutLabels(&b, 1, 0, 0, 0, W, H);
    EXPECT_NEAR(b.x, 104, 0.01);
    EXPECT_NEAR(b.y + b.height / 2, 100, 0.01);
}

// A fixed box (the legend) keeps its place and the labels keep clear of it.
TEST(LabelLayout, FixedBoxesStayAndAreAvoided)
{
    LabelBox boxes[3] = {{0, 0, 200, 60, 440, 0}, {540, 30, 80, 14, 0, 0}, {560, 20, 80, 14, 0, 0}};
    layOutLabels(boxes, 3, 1, 0, 0, W, H);
    EXPECT_EQ(boxes[0].x, 440);
    EXPECT_EQ(boxes[0].y, 0);
    for (int i = 1; i < 3; i++)
        for (int j = 0; j < i; j++)
            EXPECT_FALSE(labelsOverlap(boxes[i], boxes[j])) << i << " over " << j;
}
