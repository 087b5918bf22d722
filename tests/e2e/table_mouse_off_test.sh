#!/usr/bin/env bash
# Where the virtual table is not (a file source standing for a webcam) or is
# switched off ("Build with the mouse" unticked), the mouse does what it
# always did: a left press on a part pauses, a right press resumes, the wheel
# and a drag change nothing, and every event prints exactly the lines it
# printed before. The pause shows on the video either way.
#   table_mouse_off_test.sh BINARY file|switched-off
set -u
binary=$1
case_name=$2
. "$(dirname "$0")/trainer_session.sh"

# mirror 1 of the default Denisyuk bench as the picture shows it.
part_x=472
part_y=338
expected() {
  cat <<LINES
mouse 0 pressed, cameraCaptureFlg = 0
Button:0, State:0, Coordinates:(x,y)=( $part_x, $part_y )
Button:0, State:1, Coordinates:(x,y)=( $((part_x - 80)), $((part_y + 40)) )
mouse 3 pressed, cameraCaptureFlg = 0
Button:3, State:0, Coordinates:(x,y)=( $part_x, $part_y )
Button:3, State:1, Coordinates:(x,y)=( $part_x, $part_y )
mouse 2 pressed, cameraCaptureFlg = 1
Button:2, State:0, Coordinates:(x,y)=( $part_x, $part_y )
Button:2, State:1, Coordinates:(x,y)=( $part_x, $part_y )
LINES
}
paused_hint() {
  shoot paused
  # The hint's white letters on their dark box, at the top middle of the video.
  convert "$work/paused.png" -crop 190x20+232+33 +repage -fx '(r>0.9 && g>0.9 && b>0.9) ? 1 : 0' \
    -format '%[fx:int(mean*w*h)]' info:
}

if [ "$case_name" = file ]; then
  cp "$src/tests/render/data/denisyuk_laser_on.png" "$work/bench.png"
  export OPTICORA_VIDEO="file:$work/bench.png"
fi
start
if [ "$case_name" = file ]; then
  open_additions checkbox "Plan view"
  [ -z "$(grep -aF 'panel checkbox "Build with the mouse"' "$work/debug.log")" ] || fail "the switch shows for a file source"
  [ -z "$(grep -aF 'panel tray ' "$work/debug.log")" ] || fail "the tray shows for a file source"
  [ -z "$(grep -aF 'panel button "Undo"' "$work/debug.log")" ] || fail "undo shows for a file source"
else
  open_additions listbox Bench
  open_table
  click $(place checkbox "Build with the mouse")
  sleep 0.3
fi

set_mark
# A drag that starts on the part: the press pauses, the part stays.
drag 1 $part_x $part_y $((part_x - 80)) $((part_y + 40)) 4; sleep 0.2
hint=$(paused_hint)
point $part_x $part_y
xdotool click 4; sleep 0.3
xdotool click 3; sleep 0.5
got=$(since_mark | grep -a '^mouse \|^Button:')
[ "$got" = "$(expected)" ] || fail "mouse lines differ:
$(diff <(echo "$got") <(expected))"
resumed=$(paused_hint)
[ "$hint" -ge $((resumed + 15)) ] || fail "no pause hint over the video ($hint white pixels paused, $resumed resumed)"
stop
echo "ok: the mouse as before ($case_name)"
