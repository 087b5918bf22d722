#pragma once
// What the live view publishes of the bench, built as data: the --state-out
// object with a "bench" member, and the plan. While an exposure counts down
// the checks do not run and their reset flags would read every check
// failing, so the check rows, the readiness and the plan are those of the
// bench as the exposure began.

#include <nlohmann/json.hpp>
#include <string>

// The "bench" member of /state.json: the frame number given, method, laser,
// shutter, exposure, the readiness, the four check rows, the last advice
// sentence and the last exposure's outcome, then the ghosts and the virtual
// table's parts when there are any.
nlohmann::ordered_json benchState(long long frame);

// trainerStateJson with benchState(frame) as its "bench".
nlohmann::ordered_json liveSnapshotState(long long frame);

// The plan of this frame as SVG; while exposing, the one of the last call
// before the exposure began.
std::string liveSnapshotPlanSvg();

// At the end of every frame the live view sees, after its snapshot: a frame
// not exposing keeps its check rows and readiness for an exposure to come.
void keepLiveSetup();

// Tests: nothing kept.
void resetLiveSnapshot();
