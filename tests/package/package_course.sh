#!/usr/bin/env bash
# The unpacked trainer as the desktop launcher starts it: from an empty home
# folder as the working directory, nothing of the source tree in reach. The
# Bench list holds the bundled benches (found in the install's data), and the
# course plays from the Fresnel bench and exposure to the Transfer bench ready.
#   package_course.sh UNPACKED_ROOT SOURCE_DIR
set -u
root=$1
cd "$2"
binary=$root/usr/bin/opticora
. tests/e2e/trainer_session.sh
. tests/e2e/course_steps.sh
unset OPTICORA_BATCH
session_dir=$work/home
mkdir -p "$session_dir"
session_env=(env -i PATH=/usr/bin:/bin HOME="$session_dir" XDG_STATE_HOME="$work/state"
             DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}" SDL_AUDIODRIVER=dummy
             OPTICORA_DEBUG_LOG="$work/debug.log")

start --state-out "$work/state.json"
key j   # the set-up report on the console
bench Fresnel fresnel.scene
click $(place radio "Fresnel Hologram")
set_mark
expect_ready Fresnel
expose Fresnel 1
wait_for 5 test -s "$session_dir/Fringes.txt"
[ "$(wc -l <"$session_dir/Fringes.txt" 2>/dev/null)" = 6 ] || fail "no six-line Fringes.txt in the working directory"
bench Transfer transfer.scene
click $(place radio "Transfer Hologram")
laser_on_ready transfer-ready
stop
state_is 's["masterFringes"]["reproductionAngle"] == 142 and s["setup"]["readyToExpose"]'
echo "ok: the unpacked trainer lists the bundled benches and plays Fresnel to Transfer from an empty home"
