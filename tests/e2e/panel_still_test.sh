#!/usr/bin/env bash
# The panel stays still: on the turning-mirror bench with the laser on, the
# beam leaves the table and comes back, the Safety slot's warning comes and
# goes, and no panel item moves over 300 frames (the panel logs its items'
# places whenever one of them changed).
#   panel_still_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

FRAMES=300
frame_now() {
  key f
  for _ in $(seq 30); do
    n=$(since_mark | sed -n 's/^\*\*\* \([0-9]*\) (frame)$/\1/p' | tail -1)
    [ -n "$n" ] && { echo "$n"; return 0; }
    sleep 0.1
  done
  fail "key f printed no frame number"
}

session_env=(env OPTICORA_VIDEO=synthetic:Data/Scenes/denisyuk-mirror-turning.scene)
start
click $(place button "Laser OFF")
expect_debug 'panel button "Laser ON" at'
sleep 1
set_mark
first=$(frame_now)
# At least the frames, and the warning seen both ways (the mirror's period is 24 s).
for _ in $(seq 90); do
  now=$(frame_now)
  debug_since_mark | grep -q 'panel safety slot: 0 stray' && debug_since_mark | grep -q 'panel safety slot: [1-9]' &&
    [ $((now - first)) -ge $FRAMES ] && break
  sleep 0.5
done
[ $((now - first)) -ge $FRAMES ] || fail "only $((now - first)) frames ran"
debug_since_mark | grep -q 'panel safety slot: [1-9]' || fail "no stray beam was warned of"
debug_since_mark | grep -q 'panel safety slot: 0 stray' || fail "the stray beam never came back onto the table"
moved=$(debug_since_mark | grep -E '^panel .* at \(' | head -5)
[ -z "$moved" ] || fail "panel items moved as the warning came and went: $moved"
stop
echo "ok: no panel item moved over $((now - first)) frames while the warning came and went"
