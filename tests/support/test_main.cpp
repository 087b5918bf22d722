// ctest runs test processes side by side: each gets a scratch folder of its
// own as GoogleTest's TempDir(), so no two write the same file name. A death
// test's child inherits its parent's folder. The environment every test runs
// with is set here, so a test binary started by hand behaves as under ctest.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>

#include "support/scratch_dir.h"

#ifdef OPTICORA_LSAN_SUPPRESSIONS
// Leaks inside the system libraries we call (the file says which).
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" OPTICORA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
#endif

int main(int argc, char **argv)
{
    // No blocking message boxes, no sound card needed, quiet OpenCV, data
    // paths from the source tree; what the caller set stays.
    setenv("OPTICORA_BATCH", "1", 0);
    setenv("OPTICORA_TRAINING_LOG", "off", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("OPENCV_LOG_LEVEL", "ERROR", 0);
    setenv("OPTICORA_SOURCE_DIR", OPTICORA_SOURCE_DIR_DEFAULT, 0);
#ifdef OPTICORA_LSAN_SUPPRESSIONS
    // For the programs a test runs: the options above are this binary's own.
    setenv("LSAN_OPTIONS", __lsan_default_options(), 0);
#endif
#ifdef OPTICORA_MESA_DRIVER
    // Never unloaded, so the leak check at exit can still name its frames;
    // runProgram preloads it into the programs a test runs, for the same reason.
    dlopen(OPTICORA_MESA_DRIVER, RTLD_NOW | RTLD_NODELETE);
    setenv("OPTICORA_TEST_PRELOAD", OPTICORA_MESA_DRIVER, 0);
#endif
    testing::InitGoogleMock(&argc, argv);
    std::unique_ptr<ScratchDir> scratch;
    if (!std::getenv("TEST_TMPDIR")) {
        scratch.reset(new ScratchDir);
        if (scratch->path().empty()) {
            std::fprintf(stderr, "test_main: cannot make a scratch folder\n");
            return 1;
        }
        setenv("TEST_TMPDIR", scratch->path().c_str(), 1);
    }
    return RUN_ALL_TESTS();
}
