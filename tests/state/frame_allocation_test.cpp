// Nothing is allocated per frame: every heap allocation (operator new and the
// C allocator OpenCV uses) is counted across frames of every mode of the
// trainer: the per-frame update (live markers and each reference layout,
// laser off and on, during an exposure, with markers in view and the console
// report on), and whole tracked frames of the virtual camera (its picture,
// detection with the labelling, acceptance, poses) in both processing modes
// and with the debug image. The GL driver's and X11's allocations of the
// drawing are theirs and are not run here.
#include "state/frame_update.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <new>

#include "app/opencv_threads.h"
#include "ar/detector_modes.h"
#include "evaluation/core_fixture.h"
#include "evaluation/exposure.h"
#include "markers/tracking.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "support/scratch_dir.h"
#include "tracking_fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void counted()
{
    if (counting)
        allocations++;
}

// Blocks of operator new go back through here, out of the compiler's sight,
// so that it does not take them for blocks of another allocator.
__attribute__((noinline)) void release(void *p)
{
    std::free(p);
}
}  // namespace

// Under the sanitizers operator new counts for itself; elsewhere the C
// allocator below counts it.
void *operator new(std::size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    counted();
#endif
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
    release(p);
}

void operator delete[](void *p) noexcept
{
    release(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    release(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    release(p);
}

// The C allocator, counted too (OpenCV's buffers come from it). The
// sanitizers bring allocators of their own: there only operator new counts.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);

void *malloc(size_t size)
{
    counted();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    counted();
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size)
{
    counted();
    return __libc_realloc(p, size);
}

void *memalign(size_t alignment, size_t size)
{
    counted();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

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

// Whole tracked frames: the virtual camera's picture, detection, acceptance
// and poses, then the per-frame update, as the trainer's idle and display
// turns run them.
struct TrackedMode {
    const char *name;
    const char *scene;
    int procMode;   // AR_IMAGE_PROC_IN_FULL or _HALF
    int debug;      // the detector's debug image (key d)
    bool laserOn;
};

const TrackedMode TRACKED_MODES[] = {
    {"denisyuk", "Data\\Scenes\\denisyuk.scene", AR_IMAGE_PROC_IN_FULL, 0, false},
    {"denisyuk_laser_on", "Data\\Scenes\\denisyuk.scene", AR_IMAGE_PROC_IN_FULL, 0, true},
    {"fresnel_half", "Data\\Scenes\\fresnel.scene", AR_IMAGE_PROC_IN_HALF, 0, true},
    {"transfer_debug_image", "Data\\Scenes\\transfer.scene", AR_IMAGE_PROC_IN_FULL, 1, false},
    {"turning_mirror", "Data\\Scenes\\denisyuk-mirror-turning.scene", AR_IMAGE_PROC_IN_FULL, 0, true},
    {"empty_table", "Data\\Scenes\\empty-table.scene", AR_IMAGE_PROC_IN_FULL, 0, false},
};

class TrackedFrameAllocation : public TrackingTest, public ::testing::WithParamInterface<TrackedMode> {};

TEST_P(TrackedFrameAllocation, NoHeapAllocationInATrackedFrame)
{
    const TrackedMode &mode = GetParam();
    useOpenCvThreads();
    ASSERT_TRUE(startTracking(syntheticSource(mode.scene), gCameraParam.m_cparamName));
    arImageProcMode = mode.procMode;
    arDebug = mode.debug;
    laserOn = mode.laserOn;
    hologramSetup.reportEnabled = true;
    long counted = -1;
    int seen = 0;
    captureStdout([&] {
        // Warm-up: the buffers grow to what the bench needs (a moving part
        // may need more later; over the frames counted it stays in view).
        for (int frame = 0; frame < 10; frame++) {
            trackFrame();
            perFrameUpdate();
        }
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < 20; frame++) {
            trackFrame();
            perFrameUpdate();
            for (const CObject &entry : gMarkerObjects)
                seen += entry.m_visible;
        }
        counting = false;
        counted = allocations;
    });
    arDebug = 0;
    arImageProcMode = AR_IMAGE_PROC_IN_FULL;
    EXPECT_EQ(counted, 0);
    if (std::string(mode.name) != "empty_table") {
        EXPECT_GT(seen, 0) << "no marker was tracked";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TrackedFrameAllocation, ::testing::ValuesIn(TRACKED_MODES),
                         [](const ::testing::TestParamInfo<TrackedMode> &info) { return std::string(info.param.name); });
