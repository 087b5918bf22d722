#!/usr/bin/env bash
# The trainer rests between camera frames. With the virtual camera paced at
# 30 frames/s, 300 displayed frames are 300 camera frames, each drawn, none
# drawn again (no input, no timer): the frame rate is the camera's, and the
# console is that of --unpaced, which draws on every turn. With the capture
# paused (left button) it neither spins nor stops answering: a key shows its
# effect at once, drawn for the input, not with the next camera frame.
#   pacing_test.sh BINARY
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/trainer_session.sh"

# counts LOG: the fields of the frame pacing line of a debugger output.
counts() {
  sed -nE 's/.*frames drawn: ([0-9]+) for a camera frame, ([0-9]+) for input, ([0-9]+) for the window, ([0-9]+) on the timer; camera frames not drawn: ([0-9]+); input drawn after at most ([0-9]+) camera frames.*/\1 \2 \3 \4 \5 \6/p' "$1"
}
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

for mode in resting unpaced; do
  option=""
  [ $mode = unpaced ] && option=--unpaced
  (cd "$work" && OPTICORA_DEBUG_LOG="$work/$mode.log" timeout 120 "$binary" --frames 300 $option </dev/null \
     >"$work/$mode.out" 2>&1) || fail "the $mode run ended with status $?"
  grep -vE ' frames/s, |^per displayed frame: ' "$work/$mode.out" >"$work/$mode.console"
done
diff "$work/unpaced.console" "$work/resting.console" || fail "the console differs from the unpaced one's"
read -r camera input window timer undrawn _ < <(counts "$work/resting.log")
[ -n "${camera:-}" ] || fail "no frame pacing line in the debugger output: $(tail -3 "$work/resting.log")"
[ "$undrawn" -eq 0 ] || fail "$undrawn camera frames were not drawn"
[ "$input" -eq 0 ] || fail "$input frames drawn for input that nobody gave"
# Only the first frames (the window's, the first turn's) and a camera that
# fell 100 ms behind on a loaded machine may draw without a camera frame.
[ $((window + timer)) -le 5 ] || fail "$window frames for the window and $timer on the timer, beside $camera camera frames"
[ $((camera + window + timer)) -eq 300 ] || fail "the counts do not add up to the 300 frames displayed"
rate=$(sed -nE 's/^300 frames displayed, ([0-9.]+) frames\/s.*/\1/p' "$work/resting.out")
awk -v r="$rate" 'BEGIN {exit !(r <= 31.5)}' || fail "drawn at $rate frames/s from a 30 frames/s camera"

# Paused: a click on the scene stops the capture.
start
xdotool mousemove --window "$wid" 200 200 click 1
expect 'cameraCaptureFlg = 0'
sleep 1
t0=$(ticks); sleep 2; t1=$(ticks)
hz=$(getconf CLK_TCK)
# A spinning loop keeps one core busy (200 ticks of 100 in 2 s); at rest the
# timer's ten frames a second and the waits take a fraction of that.
[ $((t1 - t0)) -lt $((hz * 2 / 2)) ] || fail "paused, the trainer used $((t1 - t0)) ticks of CPU in 2 s"
shoot paused-panel-shown
set_mark
key x
expect_debug 'mode hint "z: show the panel" shown' 5
shoot paused-panel-hidden
stop
read -r camera input window timer undrawn after < <(counts "$work/debug.log")
[ "${input:-0}" -ge 1 ] || fail "no frame was drawn for the key"
[ "$after" -eq 0 ] || fail "input waited for $after camera frames"
# Where the panel was, the scene is drawn again from the kept camera frame.
for shot in shown hidden; do
  convert "$work/paused-panel-$shot.png" -crop 200x300+720+150 +repage "$work/$shot-right.png"
done
differ=$(compare -metric AE "$work/shown-right.png" "$work/hidden-right.png" null: 2>&1 | cut -d' ' -f1)
[ "${differ%.*}" -gt 20000 ] || fail "the panel's place looks the same after key x ($differ pixels differ)"
echo "PASS"
