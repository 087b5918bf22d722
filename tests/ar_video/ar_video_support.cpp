/*
 * Creates one scratch directory per test process on first use and removes it at normal exit, and
 * gives the tests a file writer, a small scene seen from above and a byte comparison.
 */
#include "ar_video_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

struct Scratch {
    std::string path;
    ~Scratch()
    {
        if (!path.empty()) {
            // Errors are dropped because an exception leaving a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};
Scratch gScratch;

}  // namespace

const char *const kTestPatterns[4] = {"Data\\Patt\\patt.Laser", "Data\\Patt\\patt.Mirror1", "Data\\Patt\\patt.Mirror2",
                                      "Data\\Patt\\patt.Hologram1"};

std::string scratchDir()
{
    if (gScratch.path.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ar_video_test_XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable,
        // null-terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        gScratch.path = name.data();
    }
    return gScratch.path;
}

void writeText(const std::string &path, const std::string &text)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void topViewScene(Scene *scene, int count)
{
    sceneInit(scene);
    scene->eye[0] = 0.0;
    scene->eye[1] = 0.0;
    scene->eye[2] = 500.0;
    for (int i = 0; i < count; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), "m%d", i);
        // The row is centred on x = 0: three markers stand at -60, 0 and 60. count may be at most
        // 4, the size of kTestPatterns.
        sceneAddMarker(scene, name, kTestPatterns[i], 29.3, (i - (count - 1) / 2.0) * 60.0, 0.0, 0.0);
    }
}

double meanAbsDiff(const unsigned char *a, const unsigned char *b, size_t n)
{
    double sum = 0.0;
    for (size_t i = 0; i < n; i++) sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    // An empty buffer gives 0 instead of dividing by zero.
    return n ? sum / n : 0.0;
}
