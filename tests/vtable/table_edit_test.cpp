// The virtual table on the trainer's own tracking: a part dragged lands where
// the cursor let it go (as the tracker finds it), undo and redo give back the
// exact table, a saved bench opens as it was saved.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/frame_update.h"
#include "video/scene_list.h"
#include "vcam/scene.h"
#include "video/video.h"
#include "vcam/virtual_camera.h"
#include "markers/marker_table.h"
#include "markers/tracking.h"
#include "optics/element_table.h"
#include "platform/paths.h"
#include "tracking/tracking_fixture.h"
#include "vtable/bench_file.h"
#include "vtable/edit_history.h"
#include "vtable/table_edit.h"

namespace {

const char EMPTY_TABLE[] = "Data\\Scenes\\empty-table.scene";
const char DENISYUK[] = "Data\\Scenes\\denisyuk.scene";
const double DRAG_TOLERANCE = 2.0;  // mm, the bound on tracked against released

// Fixture for tests that act on the virtual table as a user would. It sends XDG_STATE_HOME to the
// scratch directory, so saved benches land there, and resets the editing state before and after
// each test so that no history carries over.
class TableEdit : public TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        resetTableEdit();
        const char *state = std::getenv("XDG_STATE_HOME");
        // Copied, because the setenv below may invalidate the pointer from getenv; hadState
        // records whether there was a variable at all, so TearDown can unset it again instead of
        // leaving it empty.
        savedState = state ? state : "";
        hadState = state != nullptr;
        setenv("XDG_STATE_HOME", scratch.path().c_str(), 1);
    }
    void TearDown() override
    {
        resetTableEdit();
        if (hadState)
            setenv("XDG_STATE_HOME", savedState.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        TrackingTest::TearDown();
    }

    // Starts the scene and takes the first history step. Tracking has to run before vtableUpdate,
    // since that call records the scene now being filmed. The result is a bool so that a test can
    // stop on it with ASSERT_TRUE.
    bool film(const char *scene)
    {
        if (!startTracking(syntheticSource(scene), gCameraParam.m_cparamName))
            return false;
        listBenchScenes();
        vtableUpdate();  // the bench as filmed is the first step
        return true;
    }

    // The index belongs to the scene now loaded, so it must be looked up again after a switch to
    // another bench.
    int part(const char *name) { return sceneFindMarker(vcamScene(), name); }

    // The pixel a table point is seen at.
    void pixelOf(double x, double y, double *u, double *v)
    {
        // The height is 0 because the point lies in the plane of the table.
        const double point[3] = {x, y, 0.0};
        ASSERT_EQ(vcamTableToImage(point, u, v), 1);
    }

    // A press on the part's centre, a drag to (x, y) on the table, a release.
    void moveTo(int p, double x, double y)
    {
        double px, py, angle, u0, v0, u1, v1;
        ASSERT_EQ(vtablePartPlace(p, &px, &py, &angle), 1);
        pixelOf(px, py, &u0, &v0);
        pixelOf(x, y, &u1, &v1);
        // Makes sure the press really hits this part and not another one seen at the same pixel.
        ASSERT_EQ(vtablePick(u0, v0), p);
        ASSERT_TRUE(vtableTake(p, HOLD_MOVE, u0, v0));
        // Two drags, halfway and then all the way, go through an intermediate position as a mouse
        // would. They must still count as a single history step, which TableHistory checks by the
        // number of steps.
        vtableDrag((u0 + u1) / 2, (v0 + v1) / 2);
        vtableDrag(u1, v1);
        vtableDrop();
    }

    void removeFromTable(int p)
    {
        double px, py, angle, u, v;
        ASSERT_EQ(vtablePartPlace(p, &px, &py, &angle), 1);
        pixelOf(px, py, &u, &v);
        // vtableRemoveHeld works on the held part, so the part is taken first. No drop follows,
        // because the removal ends the hold.
        ASSERT_TRUE(vtableTake(p, HOLD_MOVE, u, v));
        ASSERT_TRUE(vtableRemoveHeld());
    }

    void trackFrames(int count)
    {
        for (int i = 0; i < count; i++) {
            trackFrame();
            // The frame update runs after the tracking of the same frame, and what it prints is
            // captured to keep it out of the test output.
            captureStdout([] { perFrameUpdate(); });
        }
    }

    std::string savedState;
    bool hadState = false;
};

// Compares the numbers exactly, with no tolerance: undo has to bring back the stored values, not
// recompute them through pixels or opposite turns, which could differ in the last bits.
void expectSameState(const TableState &want, const TableState &got)
{
    EXPECT_STREQ(want.scene, got.scene);
    // ASSERT, since the loop below indexes both tables by this one count.
    ASSERT_EQ(want.count, got.count);
    for (int i = 0; i < want.count; i++) {
        SCOPED_TRACE("part " + std::to_string(i));
        const TableState::Place &a = want.place[i], &b = got.place[i];
        EXPECT_EQ(a.placed, b.placed);
        EXPECT_EQ(a.onTable, b.onTable);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.angle, b.angle);
    }
}

// The laser-frame point under a pixel (the laser of the empty table lies at the origin).
void tableUnder(double u, double v, double *x, double *y)
{
    // Goes the opposite way from pixelOf: from a pixel to the point on the table seen there.
    ASSERT_EQ(vcamObservedToTable(u, v, x, y), 1);
}

}  // namespace

// The release pixel near the camera (the picture's bottom) and far from it
// (its top), where a pixel spans the most table. The part always lands
// exactly under the pixel; the tracker finds it within 2 mm down to 90 px
// from the far edge, and within 3.5 mm above that, where the prints are
// seen small and obliquely (measured: 2.4 mm at 70 px, 3.5 mm at 50 px).
struct DragCase {
    // A release pixel, with u counted rightwards and v downwards, and the error allowed between
    // the tracked place and the point under that pixel.
    const char *name;
    double u, v;
    double tracked;   // mm
};
const DragCase DRAG_CASES[] = {
    {"near_edge", 320, 440, DRAG_TOLERANCE},
    {"near_right", 560, 420, DRAG_TOLERANCE},
    {"far_edge", 320, 90, DRAG_TOLERANCE},
    {"far_right", 480, 90, DRAG_TOLERANCE},
    {"far_top_row", 320, 50, 3.5},
};

// Takes WithParamInterface and not TestWithParam, because TableEdit already derives from
// testing::Test and a second such base would be ambiguous.
class TableDrag : public TableEdit, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TableDrag, TheTrackedPartLiesUnderTheReleasePixel)
{
    ASSERT_TRUE(film(EMPTY_TABLE));
    const int mirror = part("mirror1");
    ASSERT_GE(mirror, 0);
    ASSERT_TRUE(vtableAddPart(mirror));
    double x, y, angle, u0, v0;
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    pixelOf(x, y, &u0, &v0);
    ASSERT_TRUE(vtableTake(mirror, HOLD_MOVE, u0, v0));
    const DragCase &c = GetParam();
    // A single jump to the release pixel; the place must depend on where the cursor ends, not on
    // the path it took.
    vtableDrag(c.u, c.v);
    vtableDrop();

    double wantX, wantY;
    tableUnder(c.u, c.v, &wantX, &wantY);
    // Taken at its centre's pixel: the centre goes where the cursor let go.
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    EXPECT_NEAR(x, wantX, 0.01);
    EXPECT_NEAR(y, wantY, 0.01);
    // The tracked place comes from filmed frames, so elementTable can show the new position only
    // after tracking has run again.
    trackFrames(6);
    ASSERT_EQ(gMarkerObjects[MK_MIRROR_1].m_visible, 1);
    EXPECT_NEAR(elementTable[MK_MIRROR_1].x, wantX, c.tracked);
    EXPECT_NEAR(elementTable[MK_MIRROR_1].y, wantY, c.tracked);
}

INSTANTIATE_TEST_SUITE_P(ReleasePixels, TableDrag, ::testing::ValuesIn(DRAG_CASES),
                         [](const ::testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

// A part taken off its centre must keep that offset for the whole drag; it must not jump so that
// its centre sits under the cursor.
TEST_F(TableEdit, TheGrabbedPointStaysUnderTheCursor)
{
    ASSERT_TRUE(film(DENISYUK));
    const int mirror = part("mirror2");
    double x, y, angle, u, v;
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    // Taken 8 mm off its centre, then dragged: that point follows the cursor.
    pixelOf(x + 8, y - 5, &u, &v);
    ASSERT_EQ(vtablePick(u, v), mirror);
    ASSERT_TRUE(vtableTake(mirror, HOLD_MOVE, u, v));
    vtableDrag(u + 40, v + 25);
    double tx, ty;
    tableUnder(u + 40, v + 25, &tx, &ty);
    // The grabbed point is the centre plus (8, -5), so the centre is the cursor's table point
    // minus that: -8 in x and +5 in y. It is read before the drop, while the part is still held.
    EXPECT_NEAR(vtableHeld().x - tx, -8.0, 1e-6);
    EXPECT_NEAR(vtableHeld().y - ty, 5.0, 1e-6);
    vtableDrop();
    EXPECT_EQ(vtableHeld().part, -1);
}

TEST_F(TableEdit, OffTheTableAPartGoesToTheTrayAndComesBackOnAFreeSpot)
{
    ASSERT_TRUE(film(DENISYUK));
    const int mirror = part("mirror1");
    double x, y, angle, u, v;
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    pixelOf(x, y, &u, &v);
    ASSERT_TRUE(vtableTake(mirror, HOLD_MOVE, u, v));
    // Leaving the table only marks the held part; the drop is what moves it to the tray.
    vtableDragOutside();
    EXPECT_TRUE(vtableHeld().offTable);
    vtableDrop();
    int tray[SCENE_MARKER_MAX];
    // A count of exactly 1 also shows that this scene starts with an empty tray.
    ASSERT_EQ(vtableTrayParts(tray, SCENE_MARKER_MAX), 1);
    EXPECT_EQ(tray[0], mirror);

    ASSERT_TRUE(vtableAddPart(mirror));
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    const Scene *scene = vcamScene();
    for (int i = 0; i < scene->markerNum; i++) {
        double ox, oy, oa;
        // Skips the mirror itself, whose distance would be 0, and parts that have no place on the
        // table.
        if (i != mirror && vtablePartPlace(i, &ox, &oy, &oa) == 1) {
            EXPECT_GE(std::hypot(ox - x, oy - y), 70.0) << scene->marker[i].name;
        }
    }
    pixelOf(x, y, &u, &v);
    // The free spot must also be well inside the picture, at least 40 pixels from each border, so
    // that the part can be seen and grabbed.
    EXPECT_GE(u, 40.0);
    EXPECT_LE(u, scene->xsize - 40.0);
    EXPECT_GE(v, 40.0);
    EXPECT_LE(v, scene->ysize - 40.0);
    EXPECT_EQ(vtableTrayParts(tray, SCENE_MARKER_MAX), 0);
}

// Follows one angle through each way of turning. The mirror starts at -45 degrees: +5 gives -40,
// -1 gives -41, the drag gives -56, and the snapped turn ends at -45.
TEST_F(TableEdit, TurnsAndSnapsInTheLaserFrame)
{
    ASSERT_TRUE(film(DENISYUK));
    const int mirror = part("mirror2");
    double x, y, angle;
    ASSERT_TRUE(vtableTurn(mirror, 5.0));
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    EXPECT_DOUBLE_EQ(angle, -40.0);
    ASSERT_TRUE(vtableTurn(mirror, -1.0));
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    EXPECT_DOUBLE_EQ(angle, -41.0);

    // A right drag: half a degree a pixel, rightwards clockwise.
    double u, v;
    pixelOf(x, y, &u, &v);
    ASSERT_TRUE(vtableTake(mirror, HOLD_TURN, u, v));
    // 30 pixels to the right at half a degree each take 15 degrees off, from -41 to -56. The 7
    // pixels downwards must have no effect.
    vtableDrag(u + 30, v + 7);
    vtableDrop();
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    EXPECT_NEAR(angle, -56.0, 1e-9);

    gSnapToGrid = true;
    ASSERT_TRUE(vtableTurn(mirror, 5.0));
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    // Without the snap, 5 degrees more would give -51.
    EXPECT_NEAR(angle, -45.0, 1e-9) << "the next 15 degree step";
    moveTo(mirror, 203.7, 146.2);
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    EXPECT_NEAR(x, 200.0, 1e-9);
    EXPECT_NEAR(y, 150.0, 1e-9);
}

// Sequences of what a trainee does; after each step the table is kept, then
// every step is undone to the start and redone to the end.
enum OpKind { OP_MOVE, OP_TURN, OP_REMOVE, OP_ADD, OP_SWITCH };
// One step of a sequence. Fields that a kind does not use are 0, and part holds a scene path when
// the kind is OP_SWITCH.
struct Op {
    OpKind kind;
    const char *part;     // or the scene of OP_SWITCH
    double a, b;          // OP_MOVE: x, y; OP_TURN: degrees
};
struct HistoryCase {
    const char *name;
    const char *scene;
    std::vector<Op> ops;
};
// The sequences mix kinds of steps on purpose-built orders: a part moved after it came back from
// the tray, a part removed that was added in the same run, and edits on either side of a bench
// switch, which has to be undoable like the rest.
const HistoryCase HISTORY_CASES[] = {
    {"moves_and_turns", DENISYUK,
     {{OP_MOVE, "mirror1", 40, 160}, {OP_TURN, "mirror1", 5, 0}, {OP_MOVE, "plate1", 150, 330},
      {OP_TURN, "plate1", -1, 0}, {OP_MOVE, "mirror1", 2, 150}}},
    {"remove_and_add", DENISYUK,
     {{OP_REMOVE, "object", 0, 0}, {OP_REMOVE, "mirror2", 0, 0}, {OP_ADD, "object", 0, 0},
      {OP_MOVE, "object", 240, 380}, {OP_ADD, "mirror2", 0, 0}}},
    {"from_the_empty_table", EMPTY_TABLE,
     {{OP_ADD, "mirror1", 0, 0}, {OP_MOVE, "mirror1", 2, 150}, {OP_TURN, "mirror1", -5, 0},
      {OP_ADD, "mirror2", 0, 0}, {OP_REMOVE, "mirror1", 0, 0}}},
    {"bench_switches", DENISYUK,
     {{OP_MOVE, "mirror1", 30, 170}, {OP_SWITCH, "Data\\Scenes\\fresnel.scene", 0, 0},
      {OP_TURN, "mirror1", 5, 0}, {OP_SWITCH, EMPTY_TABLE, 0, 0}, {OP_ADD, "plate1", 0, 0}}},
    {"the_turning_mirror", "Data\\Scenes\\denisyuk-mirror-turning.scene",
     {{OP_MOVE, "mirror2", 190, 160}, {OP_TURN, "mirror1", 5, 0}}},
};

class TableHistory : public TableEdit, public ::testing::WithParamInterface<HistoryCase> {};

// states[k] is the table after k operations, with states[0] as filmed. Five operations give six
// states, so five undos must succeed and a sixth must fail; the redos then mirror this.
TEST_P(TableHistory, UndoAndRedoGiveBackTheExactTable)
{
    const HistoryCase &c = GetParam();
    ASSERT_TRUE(film(c.scene));
    std::vector<TableState> states(1);
    ASSERT_TRUE(captureTableState(states[0]));
    for (const Op &op : c.ops) {
        SCOPED_TRACE(std::string(op.part));
        switch (op.kind) {
        case OP_MOVE:
            moveTo(part(op.part), op.a, op.b);
            break;
        case OP_TURN:
            ASSERT_TRUE(vtableTurn(part(op.part), op.a));
            break;
        case OP_REMOVE:
            removeFromTable(part(op.part));
            break;
        case OP_ADD:
            ASSERT_TRUE(vtableAddPart(part(op.part)));
            break;
        case OP_SWITCH:
            ASSERT_EQ(switchBenchScenePath(op.part), 0);
            // Records the newly opened bench as a step, as film() does for the first one.
            vtableUpdate();
            break;
        }
        states.emplace_back();
        ASSERT_TRUE(captureTableState(states.back()));
    }
    // Shows that each operation made exactly one history step; otherwise the indexes below would
    // not line up with the undos.
    ASSERT_EQ(historySize(), static_cast<int>(states.size()));
    TableState now;
    // Starts at the second to last state, as the last one is what is on the table now.
    for (int i = static_cast<int>(states.size()) - 2; i >= 0; i--) {
        SCOPED_TRACE("undone to step " + std::to_string(i));
        ASSERT_TRUE(historyUndo());
        ASSERT_TRUE(captureTableState(now));
        expectSameState(states[i], now);
    }
    EXPECT_FALSE(historyUndo());
    for (size_t i = 1; i < states.size(); i++) {
        SCOPED_TRACE("redone to step " + std::to_string(i));
        ASSERT_TRUE(historyRedo());
        ASSERT_TRUE(captureTableState(now));
        expectSameState(states[i], now);
    }
    EXPECT_FALSE(historyRedo());
}

INSTANTIATE_TEST_SUITE_P(Sequences, TableHistory, ::testing::ValuesIn(HISTORY_CASES),
                         [](const ::testing::TestParamInfo<HistoryCase> &info) { return std::string(info.param.name); });

// With the filmed bench as the first step, 130 turns make 131 states. The history keeps the newest
// HISTORY_STEPS of them and drops the oldest.
TEST_F(TableEdit, AHundredStepsCanBeUndoneAndANewStepDropsTheRedo)
{
    ASSERT_TRUE(film(DENISYUK));
    const int mirror = part("mirror1");
    for (int i = 0; i < 130; i++)
        ASSERT_TRUE(vtableTurn(mirror, 1.0));
    EXPECT_EQ(historySize(), HISTORY_STEPS);
    int undone = 0;
    while (historyUndo())
        undone++;
    EXPECT_GE(undone, 100);
    double x, y, angle;
    ASSERT_EQ(vtablePartPlace(mirror, &x, &y, &angle), 1);
    // The turns add up to 85 degrees, less one for each undo: after 100 undos, for example, the
    // mirror stands at -15, not at its filmed -45, because the earliest steps are gone.
    EXPECT_DOUBLE_EQ(angle, -45.0 + 130 - undone);

    ASSERT_TRUE(vtableTurn(mirror, 5.0));
    EXPECT_FALSE(historyCanRedo());
    // The table was at the oldest kept step, so the new turn leaves just that step and itself.
    EXPECT_EQ(historySize(), 2);
}

// Saves a bench built by hand, opens another, then opens the saved file. Places are compared
// exactly, so the file must hold each number with enough digits to read back as the same double.
TEST_F(TableEdit, ASavedBenchOpensAsItWasSaved)
{
    ASSERT_TRUE(film(EMPTY_TABLE));
    ASSERT_TRUE(vtableAddPart(part("mirror1")));
    moveTo(part("mirror1"), 2.3, 149.6);
    ASSERT_TRUE(vtableTurn(part("mirror1"), -44.0));
    ASSERT_TRUE(vtableTurn(part("mirror1"), -1.0));
    ASSERT_TRUE(vtableAddPart(part("plate1")));
    static TableState saved;
    ASSERT_TRUE(captureTableState(saved));
    // A copy, not the pointer, because the scene is replaced by the switches below while its
    // camera is still needed for comparison.
    const Scene filmed = *vcamScene();

    std::string why;
    ASSERT_TRUE(saveBench("round trip", why)) << why;
    const std::string path = scratch.file("opticora/benches/round trip.scene");
    EXPECT_EQ(why, path);
    EXPECT_STREQ(arVideoScenePath(), path.c_str()) << "the table goes on as the saved bench";
    bool listed = false;
    for (int i = 0; i < gBenchSceneCount; i++)
        listed |= std::string(gBenchScenes[i].label) == "round trip";
    EXPECT_TRUE(listed);
    EXPECT_EQ(std::string(gBenchScenes[gBenchSceneCount - 1].label), "round trip") << "after the bundled ones";

    // Another bench is opened in between, so that the comparison sees what was read from the file
    // and not the table left from the save.
    ASSERT_EQ(switchBenchScenePath(DENISYUK), 0);
    ASSERT_EQ(switchBenchScenePath(path.c_str()), 0);
    const Scene *opened = vcamScene();
    EXPECT_STREQ(opened->cparamName, filmed.cparamName);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(opened->eye[k], filmed.eye[k]);
        EXPECT_EQ(opened->target[k], filmed.target[k]);
    }
    ASSERT_EQ(opened->markerNum, saved.count);
    const long frame = arVideoSceneFrame();
    for (int i = 0; i < saved.count; i++) {
        SCOPED_TRACE(opened->marker[i].name);
        double x, y, angle;
        const int on = vcamMarkerPlace(i, frame, &x, &y, &angle);
        // The place is compared only for parts on the table; for one in the tray, the flag alone
        // has to match.
        ASSERT_EQ(on, saved.place[i].onTable);
        if (on) {
            EXPECT_EQ(x, saved.place[i].x);
            EXPECT_EQ(y, saved.place[i].y);
            EXPECT_EQ(angle, saved.place[i].angle);
        }
    }
}

TEST_F(TableEdit, ABenchNameMustBeAFileNameOfItsOwnAndNeverOverwrites)
{
    ASSERT_TRUE(film(DENISYUK));
    // One character over the limit. It is a named string because the list below holds only a
    // pointer to its text.
    const std::string longName(BENCH_NAME_MAX + 1, 'a');
    for (const char *bad : {"", "../escape", "a/b", ".hidden", " lead", "trail ", longName.c_str(), "semi;colon"}) {
        SCOPED_TRACE(bad);
        std::string why;
        EXPECT_FALSE(saveBench(bad, why));
        EXPECT_FALSE(why.empty());
    }
    // Has to come before the first good save, which creates this directory: a refused name must
    // not leave even the directory behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("opticora/benches")));

    std::string why;
    ASSERT_TRUE(saveBench("mine", why)) << why;
    const std::string path = scratch.file("opticora/benches/mine.scene");
    std::string before;
    ASSERT_TRUE(readWholeFile(path, before));
    // Changes the table first, so that an overwrite would show up as different bytes in the file.
    ASSERT_TRUE(vtableTurn(part("mirror1"), 5.0));
    EXPECT_FALSE(saveBench("mine", why));
    EXPECT_NE(why.find("exists already"), std::string::npos) << why;
    std::string after;
    ASSERT_TRUE(readWholeFile(path, after));
    EXPECT_EQ(before, after);
}

// Starts tracking directly on a still image, as film() would open a synthetic scene. Without a
// virtual table, an update adds no history step, and both capture and save must refuse.
TEST_F(TableEdit, OnAnotherVideoSourceTheTableIsNotThere)
{
    ASSERT_TRUE(startTracking(stillImageSource("tests/render/data/denisyuk_laser_on.png"),
                              gCameraParam.m_cparamName));
    EXPECT_FALSE(vtableActive());
    vtableUpdate();
    EXPECT_EQ(historySize(), 0);
    TableState state;
    EXPECT_FALSE(captureTableState(state));
    std::string why;
    EXPECT_FALSE(saveBench("webcam", why));
}
