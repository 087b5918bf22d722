// The virtual table's edit history: undo and redo over whole table states.
//
// [SECTION] The steps - kept states, captured and applied
// [SECTION] Recording, undo and redo

#include "vtable/edit_history.h"

#include <cstdio>
#include <cstring>

#include "video/scene_list.h"
#include "video/video.h"
#include "vcam/virtual_camera.h"

//-----------------------------------------------------------------------------
// [SECTION] The steps
//-----------------------------------------------------------------------------

namespace {

// A ring: gFirst is the oldest step kept, gCount the steps kept, gCurrent the
// one on the table (an offset from gFirst).
TableState gSteps[HISTORY_STEPS];
int gFirst = 0;
int gCount = 0;
int gCurrent = -1;

TableState &step(int offset)
{
    return gSteps[(gFirst + offset) % HISTORY_STEPS];
}

bool sameState(const TableState &a, const TableState &b)
{
    if (std::strcmp(a.scene, b.scene) != 0 || a.count != b.count)
        return false;
    for (int i = 0; i < a.count; i++) {
        const TableState::Place &p = a.place[i], &q = b.place[i];
        if (p.placed != q.placed || p.onTable != q.onTable || p.x != q.x || p.y != q.y || p.angle != q.angle)
            return false;
    }
    return true;
}

}  // namespace

bool captureTableState(TableState &state)
{
    const Scene *scene = vcamScene();
    if (!scene || !arVideoIsSynthetic())
        return false;
    std::snprintf(state.scene, sizeof state.scene, "%s", arVideoScenePath());
    state.count = scene->markerNum;
    const long frame = arVideoSceneFrame();
    for (int i = 0; i < state.count; i++) {
        TableState::Place &p = state.place[i];
        p.placed = vcamMarkerIsPlaced(i) == 1;
        p.onTable = vcamMarkerPlace(i, frame, &p.x, &p.y, &p.angle) == 1;
        if (!p.onTable)
            p.x = p.y = p.angle = 0.0;
    }
    return true;
}

bool applyTableState(const TableState &state)
{
    if (std::strcmp(state.scene, arVideoScenePath()) != 0 && switchBenchScenePath(state.scene) < 0)
        return false;
    const Scene *scene = vcamScene();
    if (!scene || scene->markerNum != state.count) {
        std::printf("The bench %s has changed since; its step cannot be laid out\n", state.scene);
        return false;
    }
    for (int i = 0; i < state.count; i++) {
        const TableState::Place &p = state.place[i];
        if (p.placed)
            vcamPlaceMarker(i, p.onTable, p.x, p.y, p.angle);
        else
            vcamFollowTimeline(i);
    }
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Recording, undo and redo
//-----------------------------------------------------------------------------

void historyRecord()
{
    static TableState now;  // 2 kB a step: kept off the stack
    if (!captureTableState(now))
        return;
    if (gCurrent >= 0 && sameState(step(gCurrent), now))
        return;
    gCount = gCurrent + 1;  // what was undone is no longer reachable
    if (gCount == HISTORY_STEPS) {
        gFirst = (gFirst + 1) % HISTORY_STEPS;
        gCount--;
    }
    step(gCount) = now;
    gCurrent = gCount;
    gCount++;
}

bool historyCanUndo()
{
    return gCurrent > 0;
}

bool historyCanRedo()
{
    return gCurrent >= 0 && gCurrent + 1 < gCount;
}

bool historyUndo()
{
    if (!historyCanUndo() || !applyTableState(step(gCurrent - 1)))
        return false;
    gCurrent--;
    return true;
}

bool historyRedo()
{
    if (!historyCanRedo() || !applyTableState(step(gCurrent + 1)))
        return false;
    gCurrent++;
    return true;
}

int historySize()
{
    return gCount;
}

const char *historyScene()
{
    return gCurrent >= 0 ? step(gCurrent).scene : "";
}

void resetEditHistory()
{
    gFirst = 0;
    gCount = 0;
    gCurrent = -1;
}
