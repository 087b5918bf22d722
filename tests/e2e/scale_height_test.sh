#!/usr/bin/env bash
# Text size fits on a 1024x768 screen: at 150 % the window grows in height
# as well as width within the screen, and the Checks' rows lie in the window
# without scrolling; back at 100 % it is the start's 932x530 again.
#   scale_height_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
own_display 1024x768 -- "$@"
config=$work/Data/Opticora.ini
rm "$config"; cp "$src/Data/Opticora.ini" "$config"

# rows_inside: every check row's newest place lies inside the window's height.
rows_inside() {
  local name x y w h
  for name in "reference incidence" "object incidence" "object distance" "path difference"; do
    read -r x y w h <<<"$(rect check "$name")"
    [ "$y" -ge 0 ] && [ $((y + h)) -le "$2" ] && [ $((x + w)) -le "$1" ] ||
      fail "at $3 the check row \"$name\" at ($x, $y) size ($w, $h) is outside the ${1}x$2 window"
  done
}

start
read -r w h <<<"$(window_size)"
[ "$w $h" = "932 530" ] || fail "at 100 % the window is ${w}x$h"
key ctrl+plus; key ctrl+plus; key ctrl+plus; key ctrl+plus   # 110, 125, 150 ... and one more
key ctrl+minus
expect '^UI scale 150 %$'
sleep 1.5
read -r w150 h150 <<<"$(window_size)"
[ "$h150" -gt 530 ] || fail "at 150 % the window stayed $h150 px high"
[ "$h150" -le 768 ] && [ "$w150" -le 1024 ] || fail "at 150 % the window ${w150}x$h150 is larger than the screen"
sleep 1
rows_inside "$w150" "$h150" "150 %"
shoot scale-150-height
key ctrl+0
sleep 1.5
read -r w h <<<"$(window_size)"
[ "$w $h" = "932 530" ] || fail "back at 100 % the window is ${w}x$h"
stop

# Started at 150 % (kept in the configuration): the same from the first frames.
sed -i 's/^;UiScale=125$/UiScale=150/' "$config"
start
sleep 1.5
read -r w h <<<"$(window_size)"
[ "$h" -gt 530 ] && [ "$h" -le 768 ] && [ "$w" -le 1024 ] || fail "started at 150 % the window is ${w}x$h"
rows_inside "$w" "$h" "a start at 150 %"
stop
echo "ok: at 150 % the window is ${w150}x$h150 and the Checks lie in it"
