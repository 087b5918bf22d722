// The committed models, textures and font image are what their generators write.

#include "asset_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Paths relative both to the working directory, for the committed copies, and to the generator's
// output root, so one list serves both sides.
const char *GENERATED_DATA[] = {
    "Data/Mqo/Mirror.mqo",      "Data/Mqo/PowerMeter.mqo",   "Data/Mqo/Laser.mqo",      "Data/Mqo/PBS.mqo",
    "Data/Mqo/Hologram.mqo",    "Data/Mqo/mimora.mqo",       "Data/Mqo/Colimatelens.mqo", "Data/Mqo/ObjectLens.mqo",
    "Data/Mqo/WavePlate.mqo",   "Data/Mqo/Polarizer.mqo",    "Data/Mqo/ShieldingSlab.mqo", "Data/nijna_HoloMode.mqo",
    "Data/Mqo/laser_label.tga", "Data/Mqo/laser_label_a.tga", "Data/Mqo/hologram_rainbow.bmp",
};

TEST(Regenerate, ModelsAndTexturesMatchTheCommittedFiles)
{
    std::string root = testing::TempDir() + "regenerated";
    // Parents come first, because mkdir creates just the last folder of a path.
    mkdir(root.c_str(), 0755);
    mkdir((root + "/Data").c_str(), 0755);
    mkdir((root + "/Data/Mqo").c_str(), 0755);
    // Stops here on failure, so that output left by an earlier run is not compared.
    ASSERT_EQ(std::system((std::string(MAKE_MODELS) + " " + root + " >/dev/null").c_str()), 0);
    for (const char *file : GENERATED_DATA) {
        SCOPED_TRACE(file);
        std::string committed = readTestFile(file);
        // Two empty strings would compare equal, so emptiness is ruled out first.
        EXPECT_FALSE(committed.empty());
        // Comparing inside EXPECT_TRUE keeps the files' bytes out of the failure message.
        EXPECT_TRUE(readTestFile(root + "/" + file) == committed);
    }
}

TEST(Regenerate, FontImageMatchesTheCommittedFile)
{
    std::string out = testing::TempDir() + "font.tga";
    // The font has to be installed at this path.
    ASSERT_EQ(std::system((std::string(MAKE_FONT) + " /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf " + out +
                           " >/dev/null")
                              .c_str()),
              0);
    std::string committed = readTestFile("VedezAvizivoFont_grad.tga");
    EXPECT_FALSE(committed.empty());
    EXPECT_TRUE(readTestFile(out) == committed);
}

}  // namespace
