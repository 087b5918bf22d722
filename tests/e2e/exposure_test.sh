#!/usr/bin/env bash
# The trainer under real X input: "Laser OFF" turns the beams on in the next
# picture; a Fresnel exposure from "Shatter On" through the console prompt,
# the countdown and the results to Fringes.txt, read back with key l.
#   exposure_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

# Pure red beam pixels in the scene area (the panel sits on the right).
red_pixels() {
  shoot shot
  convert "$work/shot.png" -crop 340x480+0+0 +repage -fx '(r>0.8 && g<0.3 && b<0.3) ? 1 : 0' \
    -format '%[fx:int(mean*w*h)]' info:
}

start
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
fresnel_prompt
echo 2 >&3
expect '^Set Exposure Time:2\[sec\]$'
expect '^入力された露光時間2$'
expect '^現在の経過時間: '
wait_for 10 file_has "$work/err" '^\[Results\] The photography optical system of Fresnel Hologram' || fail "no results box"
wait_for 5 test -s "$work/Fringes.txt"
[ "$(wc -l <"$work/Fringes.txt")" -eq 6 ] || fail "Fringes.txt is not six lines"
sed -n '1p;3p;5p' "$work/Fringes.txt" | tr '\n' ' ' | grep -qx 'leftDiffractionAngle rightDiffractionAngle imageAngle ' \
  || fail "Fringes.txt labels: $(cat "$work/Fringes.txt")"
# The echo goes through the console stream, which the countdown left at precision 3.
left=$(printf '%.3g' "$(sed -n 2p "$work/Fringes.txt")")
right=$(printf '%.3g' "$(sed -n 4p "$work/Fringes.txt")")

set_mark
key l
expect '^leftDiffractionAngle$'
expect "^$(literal "$left")\$"
expect '^rightDiffractionAngle$'
expect "^$(literal "$right")\$"

stop
echo "ok: laser button and Fresnel exposure"
