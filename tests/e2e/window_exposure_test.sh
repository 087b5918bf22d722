#!/usr/bin/env bash
# The exposure answered in the window alone (standard input is no terminal,
# batch mode off): "Shatter On" with the laser on waits and says so; with
# the laser off the window prompts, 2 and Enter start the countdown with its
# progress bar, the "Results" box is painted and Fringes.txt is written;
# Escape and Cancel expose nothing.
#   window_exposure_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
fail_details() { echo "--- debug log (last lines)"; tail -20 "$work/debug.log"; }
unset OPTICORA_BATCH
session_stdin=/dev/null
# A box is painted when its area holds more than a few colours and little
# black; the replayed hologram it may show is dark by nature and not counted.
painted() {   # CAPTION
  local bx by bw bh px py pw ph colours dark picture
  read -r bx by bw bh <<<"$(rect "message box window" "$1")"
  picture=(-fill white)
  if [ -n "$(newest_place "message box picture" "$1")" ]; then
    read -r px py pw ph <<<"$(rect "message box picture" "$1")"
    picture+=(-draw "rectangle $px,$py $((px + pw)),$((py + ph))")
  fi
  for _ in $(seq 30); do
    picture shot
    colours=$(convert "$work/shot.png" -crop "${bw}x${bh}+${bx}+${by}" +repage -format '%k' info:)
    dark=$(convert "$work/shot.png" "${picture[@]}" -crop "${bw}x${bh}+${bx}+${by}" +repage -colorspace gray \
      -fx 'u < 0.1 ? 1 : 0' -format '%[fx:mean]' info:)
    [ "$colours" -gt 20 ] && awk "BEGIN { exit !($dark < 0.2) }" && return 0
    sleep 0.1
  done
  fail "the \"$1\" box is not painted ($colours colours, $dark dark)"
}

start
key 2
expect '^Load Fresnel Hologram$'
click $(place radio "Fresnel Hologram")

# With the laser on, "Shatter On" waits and the window says why.
# (the panel lays itself out anew for the method first)
sleep 1
click $(place button "Laser OFF")
expect_debug 'panel button "Laser ON" '
sleep 0.5
set_mark
click $(place button "Shatter On")
expect_debug 'exposure status "switch the laser off to expose"'
expect_none 'please input exposure time'
click $(place button "Laser ON")

# The prompt: the console line still, the dialog in the window.
expect '^please input exposure time \[sec\]$'
expect_debug 'message box window "Exposure"'
painted "Exposure"
[ -n "${OPTICORA_DOCS:-}" ] && cp "$work/shot.png" "$OPTICORA_DOCS/dialogs-exposure-prompt.png"
# An answer the console would refuse keeps the dialog open; then 2 and Enter.
set_mark
answer abc; sleep 1
expect_none 'Set Exposure Time|exposure cancelled'
kill -0 $pid 2>/dev/null || fail "the trainer ended"
key_here BackSpace BackSpace BackSpace
answer 2
expect '^Set Exposure Time:2\[sec\]$'
expect '^現在の経過時間: '
expect_debug 'exposure status "exposing: '
rect button "Laser ON (exposing)" >/dev/null
# The progress bar's fill (the light look's amber) grows over the scene.
bar=0
for _ in $(seq 30); do
  picture progress
  bar=$(convert "$work/progress.png" -crop 340x60+0+0 +repage -fx '(r>0.8 && g>0.55 && g<0.8 && b<0.2) ? 1 : 0' \
    -format '%[fx:int(mean*w*h)]' info:)
  [ "$bar" -gt 400 ] && break
  sleep 0.1
done
[ "$bar" -gt 400 ] || fail "no progress bar over the scene ($bar pixels)"
[ -n "${OPTICORA_DOCS:-}" ] && cp "$work/progress.png" "$OPTICORA_DOCS/dialogs-exposure-progress.png"
set_mark
expect_debug 'message box window "Results"'
painted "Results"
[ -n "${OPTICORA_DOCS:-}" ] && cp "$work/shot.png" "$OPTICORA_DOCS/dialogs-results-box.png"
key_here Return
wait_for 5 test -s "$work/Fringes.txt"
[ "$(wc -l <"$work/Fringes.txt")" -eq 6 ] || fail "Fringes.txt is not six lines"
rect button "Laser OFF" >/dev/null

# Escape in the prompt, then its Cancel button: nothing is exposed.
rm -f "$work/Fringes.txt"
for how in escape cancel; do
  shutter
  expect_debug 'message box window "Exposure"'
  xdotool type --delay 100 3
  if [ $how = escape ]; then
    key_here Escape
  else
    click $(place "message box" "Exposure")
  fi
  expect '^Exposure cancelled\. Press "Shatter On" to try again\.$'
  sleep 1
  expect_none 'Set Exposure Time|現在の経過時間'
done
[ -e "$work/Fringes.txt" ] && fail "a cancelled exposure wrote Fringes.txt"
kill -0 $pid 2>/dev/null || fail "the trainer ended"
echo "window exposure ok"
