#!/usr/bin/env bash
# The panel's column at the default window (640x480 camera): the table of
# controls and the Checks section's four rows lie inside the window without
# scrolling, painted where the panel logs them; the additions (camera, bench,
# guide switches) start closed below them and open by a click into view.
#   panel_column_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

# inside WHAT X Y W H: the box lies in the window.
inside() {
  [ -n "$2" ] && [ "$2" -ge "$panel_x" ] && [ "$3" -ge 0 ] && [ $(($2 + $4)) -le "$win_w" ] &&
    [ $(($3 + $5)) -le "$win_h" ] ||
    fail "$1 at ($2, $3) size ($4, $5) is not inside the ${win_w}x${win_h} window's panel"
}

CHECKS=("reference incidence" "object incidence" "object distance" "path difference")

start
read -r win_w win_h <<<"$(window_size)"
[ "$win_w $win_h" = "932 530" ] || fail "the default window is ${win_w}x${win_h}, want 932x530"
wait_for 10 placed check "${CHECKS[3]}"
read -r panel_x _ <<<"$(rect button Exit)"
panel_x=$((panel_x - 2))   # the button's frame starts inside the window padding
inside '"Exit"' $(rect button Exit)
inside '"Checks"' $(rect header Checks)
shoot shot
for name in "${CHECKS[@]}"; do
  read -r x y w h <<<"$(rect check "$name")"
  inside "the check row \"$name\"" "$x" "$y" "$w" "$h"
  # Painted: the verdict's letters stand out from the panel's background.
  convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray \
    -format '%[fx:standard_deviation]' info: | awk '{exit !($1 > 0.1)}' ||
    fail "the check row \"$name\" is not painted at ($x, $y)"
done
read -r x y w h <<<"$(rect header "Camera, bench and guides")"
inside "the additions' header" "$x" "$y" "$w" "$h"
read -r _ checks_y _ _ <<<"$(rect check "${CHECKS[3]}")"
[ "$y" -gt "$checks_y" ] || fail "the additions' header is above the Checks rows"
placed listbox Bench && fail "the additions are open at start"
open_additions listbox Bench
inside '"Bench"' $(rect listbox Bench)
stop
echo "panel column ok"
