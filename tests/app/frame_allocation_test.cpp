// Nothing is allocated per frame: operator new is counted across frames of
// the trainer's live mode (opticalModel 0), with markers in view and the
// console report on.
#include "app/frame_update.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "evaluation/core_fixture.h"
#include "optics/hologram_setup.h"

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

class FrameAllocation : public CoreTest {};

TEST_F(FrameAllocation, NoHeapAllocationInPerFrameUpdate)
{
    resetFrameUpdate();
    opticalModel = 0;
    hologramSetup.reportEnabled = true;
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
        perFrameUpdate();  // warm-up: the first frame's one-time work and stdio buffers
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < 20; frame++)
            perFrameUpdate();
        counting = false;
        counted = allocations;
    });
    EXPECT_EQ(counted, 0);
    EXPECT_GT(beamPaths[0].state.stepCount, 0);
}
