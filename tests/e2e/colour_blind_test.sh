#!/usr/bin/env bash
# The colour-blind safe switch by a real click on the panel: the Transfer bench
# with no master recorded (its first check NG), the laser on, the plan view and
# the reference bench shown. Off, the usual green outline and red NG; on, the
# safe yellow outline and orange NG and none of the usual colours; the console
# says nothing of the switch.
#   colour_blind_test.sh BINARY [SHOT_DIR]
# SHOT_DIR, when given, receives the window as colour-blind-off.png and -on.png.
set -u
binary=$1
shots=${2:-}
shot_prefix=colour-blind-
. "$(dirname "$0")/trainer_session.sh"
export OPTICORA_VIDEO=synthetic:Data/Scenes/transfer.scene

# Pixels of NAME.png within 24 levels of the colour R G B (0-255), in the
# scene left of the panel or (PANEL) in the panel.
pixels() {
  local name=$1 panel_x crop
  shift
  read -r panel_x _ <<<"$(rect button Exit)"
  if [ "$1" = PANEL ]; then crop="+${panel_x}+0"; shift; else crop="$((panel_x - 8))x2000+0+0"; fi
  convert "$work/$name.png" -crop "$crop" +repage \
    -fx "(abs(r*255-$1)<24 && abs(g*255-$2)<24 && abs(b*255-$3)<24) ? 1 : 0" -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The usual and the safe outline, and the NG text of the Checks section.
USUAL_OUTLINE="0 255 0"; SAFE_OUTLINE="240 227 66"
USUAL_NG="191 13 13"; SAFE_NG="230 140 0"

start
click $(place radio "Transfer Hologram")
click $(place button "Laser OFF")
key v
key g
open_additions checkbox "Colour-blind safe colours"
sleep 1
set_mark
shoot off
click $(place checkbox "Colour-blind safe colours")
sleep 1
shoot on
stop
! since_mark | grep -qi colour || fail "the switch printed a console line"

for run in off on; do
  usual=$(pixels $run $USUAL_OUTLINE); safe=$(pixels $run $SAFE_OUTLINE)
  usual_ng=$(pixels $run PANEL $USUAL_NG); safe_ng=$(pixels $run PANEL $SAFE_NG)
  echo "$run: outline usual $usual, safe $safe px; NG usual $usual_ng, safe $safe_ng px"
  if [ $run = off ]; then
    [ "$usual" -gt 300 ] && [ "$safe" -lt 10 ] || fail "off: not the usual green outline"
    [ "$usual_ng" -gt 10 ] || fail "off: no red NG"
  else
    [ "$safe" -gt 300 ] && [ "$usual" -lt 10 ] || fail "on: not the safe yellow outline"
    [ "$safe_ng" -gt 10 ] && [ "$usual_ng" -lt 3 ] || fail "on: not the safe orange NG"
  fi
done
echo "ok: the colour-blind safe switch changes outline and verdict colours, and nothing on the console"
