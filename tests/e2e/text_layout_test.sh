#!/usr/bin/env bash
# Nothing clipped or hidden: with the reference bench shown, every ghost
# label, the legend and the plan inset (when shown) lie inside the video and
# clear of each other, and
# every panel item inside the window, on the shipped benches at 100, 150 and
# 200 % and in Japanese (the places the trainer logs of what it drew).
#   text_layout_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
own_display 1600x1200 -- "$@"
config=$work/Data/Opticora.ini

# check_places WHAT: the newest block of ghost places, and the panel's places, as required.
check_places() {
  local width
  read -r width _ <<<"$(window_size)"
  # Each place as "KIND x y w h", then the line itself.
  sed -nE -e 's/^ghost labels in the video at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/V \1 \2 \3 \4 &/p' \
    -e 's/^ghost (label|legend|inset) .* at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/L \2 \3 \4 \5 &/p' \
    -e 's/^panel .* at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/P \1 \2 \3 \4 &/p' "$work/debug.log" |
  awk -v what="$1" -v width="$width" '
    $1 == "V" { n = 0; vx = $2; vy = $3; vw = $4; vh = $5; next }
    $1 == "L" { n++; x[n] = $2; y[n] = $3; w[n] = $4; h[n] = $5; text[n] = substr($0, index($0, "ghost")); next }
    $1 == "P" && $2 + $4 > width { print what ": past the window: " substr($0, index($0, "panel")); bad = 1 }
    END {
      if (n < 2) { print what ": no ghost labels were logged"; exit 1 }
      for (i = 1; i <= n; i++) {
        if (x[i] < vx || y[i] < vy || x[i] + w[i] > vx + vw || y[i] + h[i] > vy + vh) {
          print what ": outside the video: " text[i]; bad = 1
        }
        for (j = 1; j < i; j++)
          if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) {
            print what ": overlap: " text[i] " / " text[j]; bad = 1
          }
      }
      exit bad
    }' || fail "texts clipped or overlapping ($1)"
}

run() {   # BENCH SCALE LANG [plan]: with plan, the plan inset shown too
  rm -f "$config"; cp "$src/Data/Opticora.ini" "$config"
  [ "$2" != 100 ] && sed -i "s/^;UiScale=125\$/UiScale=$2/" "$config"
  session_env=(env OPTICORA_VIDEO=synthetic:Data/Scenes/$1.scene)
  start --lang "$3"
  key g
  [ "${4:-}" = plan ] && key v
  expect_debug 'ghost legend "legend"'
  [ "${4:-}" = plan ] && expect_debug 'ghost inset "plan inset"'
  sleep 2
  check_places "$1 at $2 % in $3"
  shoot "text-layout-$1-$2-$3${4:+-$4}"
  stop
}

for case in "denisyuk 100 en" "denisyuk 150 en" "denisyuk 200 en" "denisyuk 100 ja" "denisyuk 200 ja" \
            "fresnel 100 en" "fresnel 200 ja" "fresnel 100 en plan" "transfer 100 en" "transfer 150 ja" \
            "transfer 200 ja plan"; do
  run $case
done
echo "ok: ghost labels, the legend and the panel's items clear and inside on every case"
