// ctest runs test processes side by side: each gets a scratch folder of its
// own as GoogleTest's TempDir(), so no two write the same file name. A death
// test's child inherits its parent's folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/scratch_dir.h"

int main(int argc, char **argv)
{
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
