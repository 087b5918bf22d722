#!/usr/bin/env bash
# The trainer opens a (640 + panel)x530 window titled "Opticora" at (0, 0) and Escape ends it with status 0.
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

start
geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
# The 640x480 camera image beside the docked panel, 50 rows more below. The
# window shows before the start-up docks the panel in it: wait for the panel,
# not for a time.
for _ in $(seq 100); do
  panel=$(xwininfo -children -id "$wid" | awk '/^ +0x/ {split($0, a, /\) +/); split(a[2], g, /[x+]/);
    if (g[1] + 0 > best) best = g[1] + 0} END {print best + 0}')
  [ "$panel" -gt 100 ] && break
  sleep 0.1
done
[ "$width" = $((640 + panel)) ] && [ "$height" = 530 ] ||
  fail "window is ${width}x${height}, want $((640 + panel))x530 (panel $panel)"
[ "$x" = 0 ] && [ "$y" = 0 ] || fail "window at ($x,$y), want (0,0)"
stop
echo "window ok, Escape ended with status 0"
