#!/usr/bin/env bash
# The panel's controls explain themselves: the pointer resting on a control
# shows its tooltip (what it does, unit and range, its key), in the window's
# language; the labels stay the table's.
#   tooltips_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

# hover KIND NAME TEXT [SHOT]: the pointer on the control, its tooltip
# starting with TEXT (and the window's picture then).
hover() {
  point $(place "$1" "$2")
  expect_debug "$(literal "panel tooltip \"$3")"
  [ -n "${4:-}" ] && { sleep 0.5; shoot "$4"; }
  point 100 100
  sleep 0.1
}

start
hover button "Shatter On" "Shatter On: opens the shutter" tooltip-shatter-on
hover spinner "OL1NA = 0." "Numerical aperture of objective lens 1, in hundredths"
hover spinner "CL2FocalLenght[mm] : " "Focal length of collimator lens 2 in mm (10 to 300"
hover listbox "Optical Model" "Lays out a method's reference bench"
hover button "Exit" "Ends the trainer (as Esc)"
hover header "Checks" "The method's four checks"
stop

fail_details() { grep -a "tooltip\|Shatter" "$work/debug.log" | tail -5; }
start --lang ja
hover button "Shatter On" "シャッターを開きます" tooltip-shatter-on-ja
stop
echo "ok: tooltips in English and Japanese"
