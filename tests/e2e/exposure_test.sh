#!/usr/bin/env bash
# The trainer under real X input: "Laser OFF" turns the beams on in the next
# picture; a Fresnel exposure from "Shatter On" through the console prompt,
# the countdown and the results to Fringes.txt, read back with key l.
#   exposure_test.sh BINARY
set -u
binary=$1
src=$(pwd)
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- stdout (last lines)"; tail -30 "$work/out"
  echo "--- stderr"; tail -20 "$work/err"
  exit 1
}

mkdir -p "$work/Data"
for f in "$src"/Data/*; do ln -s "$f" "$work/Data/"; done
ln -s "$src/VedezAvizivoFont_grad.tga" "$work/"
mkfifo "$work/stdin"

export OPTICORA_DEBUG_LOG=$work/debug.log
(cd "$work" && exec "$binary" <"$work/stdin" >"$work/out" 2>"$work/err") &
pid=$!
exec 3>"$work/stdin"   # keeps the console open until the test types into it

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Opticora$' | head -1)
[ -n "$wid" ] || fail "no window titled Opticora"

mark=0
set_mark() { mark=$(wc -l <"$work/out"); }
expect() {
  for _ in $(seq 100); do
    tail -n +$((mark + 1)) "$work/out" | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  fail "expected a line matching: $1"
}
place() {   # KIND NAME -> centre "x y" of the control, from the debugger output
  local entry
  for _ in $(seq 50); do
    entry=$(grep -F "panel $1 \"$2\" " "$work/debug.log" 2>/dev/null | tail -1)
    [ -n "$entry" ] && break
    sleep 0.1
  done
  [ -n "$entry" ] || fail "no place for $1 \"$2\""
  sed -E 's/.*at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/\1 \2 \3 \4/' <<<"$entry" |
    awk '{print $1 + int($3 / 2), $2 + int($4 / 2)}'
}
click() { xdotool mousemove --window "$wid" "$@"; sleep 0.2; xdotool mousedown 1 sleep 0.1 mouseup 1; sleep 0.3; }
key() { xdotool mousemove --window "$wid" 100 100; sleep 0.2; xdotool key "$1"; sleep 0.3; }
# Pure red beam pixels in the scene area (the panel sits on the right).
red_pixels() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop 340x480+0+0 +repage -fx '(r>0.8 && g<0.3 && b<0.3) ? 1 : 0' \
    -format '%[fx:int(mean*w*h)]' info:
}

expect 'Operation by a keyboard'
sleep 1
key 1
expect '^Load Denyusyuku Hologram$'
sleep 0.5
before=$(red_pixels)
click $(place button "Laser OFF")
sleep 0.5
after=$(red_pixels)
[ "$after" -gt $((before + 200)) ] || fail "laser on: $before red pixels before, $after after"
click $(place button "Laser ON")
sleep 0.5
off=$(red_pixels)
[ "$off" -lt $((after - 200)) ] || fail "laser off again: still $off red pixels"

# Fresnel: the reference layout, the method, then the shutter.
key 2
expect '^Load Fresnel Hologram$'
click $(place radio "Fresnel Hologram")
set_mark
click $(place button "Shatter On")
expect '^please input exposure time \[sec\]$'
echo 2 >&3
expect '^Set Exposure Time:2\[sec\]$'
expect '^入力された露光時間2$'
expect '^現在の経過時間: '
for _ in $(seq 100); do grep -q '^\[Results\] The photography optical system of Fresnel Hologram' "$work/err" && break; sleep 0.1; done
grep -q '^\[Results\] The photography optical system of Fresnel Hologram' "$work/err" || fail "no results box"
for _ in $(seq 50); do [ -s "$work/Fringes.txt" ] && break; sleep 0.1; done
[ "$(wc -l <"$work/Fringes.txt")" -eq 6 ] || fail "Fringes.txt is not six lines"
sed -n '1p;3p;5p' "$work/Fringes.txt" | tr '\n' ' ' | grep -qx 'leftDiffractionAngle rightDiffractionAngle imageAngle ' \
  || fail "Fringes.txt labels: $(cat "$work/Fringes.txt")"
# The echo goes through the console stream, which the countdown left at precision 3.
left=$(printf '%.3g' "$(sed -n 2p "$work/Fringes.txt")")
right=$(printf '%.3g' "$(sed -n 4p "$work/Fringes.txt")")

set_mark
key l
expect '^leftDiffractionAngle$'
expect "^${left//+/\\+}\$"
expect '^rightDiffractionAngle$'
expect "^${right//+/\\+}\$"

key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Escape did not end the trainer"
wait $pid; status=$?; pid=
[ $status -eq 0 ] || fail "exit status $status"
echo "ok: laser button and Fresnel exposure"
