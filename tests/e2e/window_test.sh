#!/usr/bin/env bash
# The trainer opens a (640 + panel)x530 window titled "Opticora" at (0, 0) and Escape ends it with status 0.
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

start
read -r width height <<<"$(window_size)"
geometry=$(xwininfo -id "$wid")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
# The 640x480 camera image beside the docked panel, 50 rows more below. The
# window shows before the start-up docks the panel in it: wait for the panel,
# not for a time.
panel_docked() { panel=$(panel_width); [ "$panel" -gt 100 ]; }
wait_for 10 panel_docked
[ "$width" = $((640 + panel)) ] && [ "$height" = 530 ] ||
  fail "window is ${width}x${height}, want $((640 + panel))x530 (panel $panel)"
[ "$x" = 0 ] && [ "$y" = 0 ] || fail "window at ($x,$y), want (0,0)"
stop
echo "window ok, Escape ended with status 0"
