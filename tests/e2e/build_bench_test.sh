#!/usr/bin/env bash
# The virtual table under real X input, as a trainee without a webcam uses it:
# the "Empty table" bench from the Bench list, the ghosts on (key g), then for
# each part the ghosts ask for: a click on it in the parts tray, a drag onto
# its ghost, a right drag that turns it to the ghost's angle - until the
# Checks say "Ready to expose"; then the exposure. Where each thing lies is
# read from the live view's state (ghosts and parts with their pixels), as
# the trainee reads the ghosts on the screen; the layout file is not read.
# Prints the mouse actions per part. Then the bench is saved, the Bench list
# opens it again and the table is the same.
#   build_bench_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
unset OPTICORA_BATCH   # the prompt and the boxes in the window, as a trainee has them

export XDG_STATE_HOME=$work/state
port=$((20000 + $$ % 20000))
state() { curl -s --max-time 5 "http://127.0.0.1:$port/state.json"; }
bench() { state | jq -c ".bench$1"; }
actions=0
round() { printf '%.0f' "$1"; }
part_of() { bench ".table[] | select(.element == $1)"; }
# Waits until the tracker has the part where the table puts it (a frame or two).
settle() { sleep 0.6; }
fail_details() { echo "--- table"; bench .table | jq -c '.[] | select(.onTable)'; echo "--- ghosts"; bench .ghosts; }

start --serve "127.0.0.1:$port"
expect "^Bench view: http://127\.0\.0\.1:$port/"
open_additions listbox Bench
click $(place listbox Bench)
click $(place item "Empty table")
expect_debug "$(literal 'arVideoSwitchScene: Data\Scenes\empty-table.scene')"
open_table
key g
sleep 1
shoot empty-table
[ "$(bench '.table | map(select(.onTable)) | length')" = 1 ] || fail "the empty table holds more than the laser"

placed=0
for round_no in 1 2 3 4 5 6 7 8; do
  ghost=$(bench '.ghosts | map(select(.inPlace | not)) | .[0]')
  [ "$ghost" = null ] && break
  element=$(jq -r .element <<<"$ghost")
  name=$(jq -r .name <<<"$ghost")
  part=$(part_of "$element")
  if [ "$(jq -r .onTable <<<"$part")" = false ]; then
    [ $round_no -gt 1 ] || shoot tray
    click $(place tray "$name")
    actions=$((actions + 1))
    placed=$((placed + 1))
    settle
    part=$(part_of "$element")
  fi
  [ "$(jq -r .onTable <<<"$part")" = true ] || fail "$name did not come from the tray"
  read -r px py <<<"$(jq -r '.pixel | map(tostring) | join(" ")' <<<"$part")"
  read -r gx gy <<<"$(jq -r '.pixel | map(tostring) | join(" ")' <<<"$ghost")"
  [ "$round_no" = 1 ] && drag_shot=1 || drag_shot=0
  if [ $drag_shot = 1 ]; then
    # Held half-way, for the picture of a part being dragged with its place.
    point $(round "$px") $(round "$py")
    xdotool mousedown 1; sleep 0.2
    xdotool mousemove --window "$wid" $(( ($(round "$px") + $(round "$gx")) / 2 )) $(( ($(round "$py") + $(round "$gy")) / 2 ))
    sleep 1; shoot dragged; xdotool mouseup 1; sleep 0.3
    settle
    part=$(part_of "$element")
    read -r px py <<<"$(jq -r '.pixel | map(tostring) | join(" ")' <<<"$part")"
  fi
  drag 1 $(round "$px") $(round "$py") $(round "$gx") $(round "$gy")
  actions=$((actions + 1))
  settle
  part=$(part_of "$element")
  # Half a degree a pixel, rightwards clockwise.
  turn=$(jq -n --argjson p "$part" --argjson g "$ghost" \
    '(($p.angle - $g.angle + 540) % 360 - 180) * 2 | round')
  read -r px py <<<"$(jq -r '.pixel | map(tostring) | join(" ")' <<<"$part")"
  # The other way round where the screen's edge comes first (a full turn is 720 px).
  [ $(($(round "$px") + turn)) -lt 5 ] && turn=$((turn + 720))
  if [ "$turn" != 0 ]; then
    drag 3 $(round "$px") $(round "$py") $(($(round "$px") + turn)) $(round "$py")
    actions=$((actions + 1))
    settle
  fi
done
[ "$(bench '.ghosts | map(select(.inPlace | not)) | length')" = 0 ] || fail "ghosts still to place"
for _ in $(seq 50); do [ "$(bench .ready)" = true ] && break; sleep 0.2; done
[ "$(bench .ready)" = true ] || fail "the bench built is not ready: $(bench .checks)"
echo "mouse actions: $actions for $placed parts placed ($(awk -v a=$actions -v p=$placed 'BEGIN { printf "%.1f", a / p }') per part)"
[ $actions -le $((3 * placed)) ] || fail "more than 3 mouse actions per part"

# The beams on the bench built, from the panel's top (the additions closed),
# then the exposure (the shutter waits for the laser off).
click $(place header "Virtual table")
sleep 0.5
click $(place header "Camera, bench and guides")
sleep 0.5
click $(place button "Laser OFF")
sleep 1
shoot ready
click $(place button "Laser ON")
shutter
expect_debug 'message box window "Exposure"' 20
answer 2
expect '^Set Exposure Time:2\[sec\]$'
expect_debug 'message box window "Results"' 15
shoot exposed
key_here Return
sleep 0.2

# Saved, another bench, then the saved one again: the same table.
table_before=$(bench '.table | map(select(.onTable) | {element, x: (.x * 10 | round), y: (.y * 10 | round), angle: (.angle * 10 | round)})')
open_additions listbox Bench
open_table
click $(place button "Save bench…")
click $(place field "Bench name")
answer "my denisyuk"; sleep 0.5
expect "^$(literal "Bench saved: $work/state/opticora/benches/my denisyuk.scene")\$"
click $(place listbox Bench)
click $(place item "Denisyuk")
expect_debug "$(literal 'arVideoSwitchScene: Data\Scenes\denisyuk.scene')"
click $(place listbox Bench)
click $(place item "my denisyuk")
expect_debug 'benches/my denisyuk\.scene'
sleep 0.5
table_after=$(bench '.table | map(select(.onTable) | {element, x: (.x * 10 | round), y: (.y * 10 | round), angle: (.angle * 10 | round)})')
[ "$table_before" = "$table_after" ] || fail "opened again: $table_after, saved: $table_before"

# The instructor keeps it as the Denisyuk reference layout: only that section
# changes, the file before is kept beside it.
layout=$work/Data/HolographyData.ini
click $(place button "Save as reference layout")
click $(place button "Replace")
expect "^Reference layout: the Denisyuk section of .*HolographyData.ini written from the bench"
cmp -s "$layout.bak" "$src/Data/HolographyData.ini" || fail "the .bak is not the file before"
section_out() { awk '/^\[/ { inside = ($0 == "[DenyusyukuHologram]") } !inside' "$1"; }
[ "$(section_out "$layout")" = "$(section_out "$src/Data/HolographyData.ini")" ] || fail "lines outside the section changed"
grep -q '^6番目のマーカーの向き=-45$' "$layout" || fail "mirror 2's facing is not in the section: $(grep 6番目 "$layout")"

stop
echo "ok: a Denisyuk bench built from the empty table, exposed, saved, opened and kept as the reference layout"
