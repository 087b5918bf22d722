#!/usr/bin/env bash
# The trainer opens a (640 + panel)x530 window titled "Opticora" at (0, 0) and Escape ends it with status 0.
set -u
binary=$1
out=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$out"' EXIT

"$binary" >"$out/stdout" 2>"$out/stderr" &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Opticora$' | head -1)
[ -n "$wid" ] || { echo "no window titled Opticora"; cat "$out/stderr"; exit 1; }

geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
# The 640x480 camera image beside the docked panel, 50 rows more below.
panel=$(xwininfo -children -id "$wid" | awk '/^ +0x/ {split($0, a, /\) +/); split(a[2], g, /[x+]/);
  if (g[1] + 0 > best) best = g[1] + 0} END {print best + 0}')
[ "$width" = $((640 + panel)) ] && [ "$height" = 530 ] ||
  { echo "window is ${width}x${height}, want $((640 + panel))x530 (panel $panel)"; exit 1; }
[ "$x" = 0 ] && [ "$y" = 0 ] || { echo "window at ($x,$y), want (0,0)"; exit 1; }

# Keyboard focus follows the pointer without a window manager.
xdotool mousemove --window "$wid" 320 240
sleep 0.3
xdotool key Escape
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "Escape did not end the trainer"; exit 1; fi
wait $pid; status=$?
[ $status -eq 0 ] || { echo "exit status $status, want 0"; cat "$out/stderr"; exit 1; }
echo "window ok, Escape ended with status 0"
