// Nothing is allocated per frame: operator new is counted across frames of
// every mode of the trainer (live markers and each reference layout, laser
// off and on, during an exposure), with markers in view and the console
// report on.
#include "state/frame_update.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "evaluation/core_fixture.h"
#include "evaluation/exposure.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "support/scratch_dir.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}

void *operator new(std::size_t size)
{
    if (counting)
        allocations++;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

struct FrameMode {
    const char *name;
    int opticalModel;   // 0 live markers, 1..3 a reference layout
    bool laserOn;
    bool exposing;      // an exposure counting down
    bool justEdited;    // the layout file written just now (its bytes checked every frame)
};

const FrameMode MODES[] = {
    {"live_laser_off", 0, false, false, false},
    {"live_laser_on", 0, true, false, false},
    {"denisyuk_layout", 1, false, false, false},
    {"fresnel_layout_laser_on", 2, true, false, false},
    {"transfer_layout", 3, false, false, false},
    {"fresnel_layout_just_edited", 2, false, false, true},
    {"live_exposing", 0, true, true, false},
    {"fresnel_layout_exposing", 2, true, true, false},
};

class FrameAllocation : public CoreTest, public ::testing::WithParamInterface<FrameMode> {};

TEST_P(FrameAllocation, NoHeapAllocationInPerFrameUpdate)
{
    const FrameMode &mode = GetParam();
    ScratchDir scratch;
    if (mode.justEdited) {
        std::filesystem::copy_file("Data/HolographyData.ini", scratch.file("HolographyData.ini"));
        setenv("OPTICORA_G_DRIVE", scratch.path().c_str(), 1);
    }
    resetFrameUpdate();
    opticalModel = mode.opticalModel;
    laserOn = mode.laserOn;
    hologramSetup.reportEnabled = true;
    if (mode.exposing) {
        exposing = true;
        exposureTime = 3600;   // s: counts down through every frame of the test
        exposureStart = exposureClock();
    }
    // A laser and a few components in view, at poses the geometry can use.
    const int visible[] = {MK_LASER, MK_POWER_METER, MK_MIRROR_1, MK_OBJECT_LENS_1, MK_HOLOGRAM_1, MK_OBJECT};
    for (int i = 0; i < 6; i++) {
        CObject &m = gMarkerObjects[visible[i]];
        m.m_visible = 1;
        const double pose[3][4] = {{1, 0, 0, 40.0 * i}, {0, 1, 0, 30.0 * i + 10}, {0, 0, 1, 500}};
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++)
                m.m_pattTrans[r][c] = pose[r][c];
    }
    long counted = -1;
    captureStdout([&] {
        // Warm-up: the first frame's one-time work, the layout file's first
        // reading and the stdio buffers.
        perFrameUpdate();
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < 20; frame++)
            perFrameUpdate();
        counting = false;
        counted = allocations;
    });
    EXPECT_EQ(counted, 0);
    EXPECT_GT(beamPaths[0].state.stepCount, 0);
    EXPECT_EQ(exposing, mode.exposing) << "the exposure ended within the test";
    if (mode.opticalModel > 0) {
        EXPECT_NE(elementTable[MK_HOLOGRAM_1].x, 0.0) << "the layout was not read";
    }
    unsetenv("OPTICORA_G_DRIVE");
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameAllocation, ::testing::ValuesIn(MODES),
                         [](const ::testing::TestParamInfo<FrameMode> &info) { return std::string(info.param.name); });
