/*
 * Ties the marker generator, the shipped pattern files and the detector's loaded patterns
 * together. The files must equal the generator's text exactly, and the similarity the generator
 * reports must agree with one computed from the detector's own pattern slots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "ar/pattern.h"
#include "ar_test_support.h"
#include "markers/marker_table.h"
#include "tools/make-markers/marker_designs.h"

namespace {

std::string readText(const std::string &path)
{
    // Binary mode keeps line endings as they are; a file that cannot be opened reads as an empty
    // string and so fails the comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DesignsTest, ShippedPatternFilesAreTheGeneratorsOutput)
{
    for (int m = 0; m < MARKER_COUNT; m++) {
        const std::string text = designPatternText(m);
        EXPECT_EQ(text.size(), 12484u);
        EXPECT_EQ(readText(arRepoFile(gMarkerObjects[m].m_pattName)), text) << gMarkerObjects[m].m_pattName;
    }
}

TEST(DesignsTest, DesignsAreFarApartUnderEveryTurn)
{
    int pair[2], self;
    EXPECT_LT(designCrossSimilarity(pair), 0.4) << pair[0] << " and " << pair[1];
    EXPECT_LE(designSelfSimilarity(&self), 0.0) << self;
    // The detector's own comparison of the loaded files gives the same figure.
    resetAr();
    for (int m = 0; m < MARKER_COUNT; m++) ASSERT_EQ(arLoadPatt(arRepoFile(gMarkerObjects[m].m_pattName).c_str()), m);
    double worst = -1.0;
    // Each pair is taken once, and only b is turned, since just the relative turn of two patterns
    // matters. Dividing by both colorPow values normalises the dot product.
    for (int a = 0; a < MARKER_COUNT; a++)
        for (int b = a + 1; b < MARKER_COUNT; b++)
            for (int h = 0; h < 4; h++) {
                double dot = 0.0;
                for (int k = 0; k < AR_PATT_CELLS * 3; k++) dot += arPattSlots[a].color[0][k] * arPattSlots[b].color[h][k];
                worst = std::max(worst, dot / (arPattSlots[a].colorPow[0] * arPattSlots[b].colorPow[h]));
            }
    EXPECT_NEAR(worst, designCrossSimilarity(nullptr), 0.01);
    resetAr();
}

}  // namespace
