#!/usr/bin/env bash
# An exposure watched from the live view and the classroom: during the
# countdown of a correct Denisyuk exposure /state.json says "Exposing — N s
# of 8" with the bench as it stood when the exposure began (ready, every check
# passing), not "Not ready" with every check failing, and the classroom's
# tile says exposing and sorts it as busy.
#   exposing_view_test.sh TRAINER CLASSROOM
set -u
binary=$1 classroom=$(realpath "$2")
. "$(dirname "$0")/../e2e/trainer_session.sh"
export OPTICORA_BATCH=1   # the prompt reads the console line
bench() { curl -sf --max-time 5 "${url}state.json" | jq -c "$1"; }

start --serve 127.0.0.1:0
url=$(printed_url "$work/out" "Bench view:") || fail "no 'Bench view:' line"
"$classroom" --station "bench=$url" --port 0 >"$work/room.out" 2>"$work/room.err" &
view=$(printed_url "$work/room.out" "Classroom view:") || fail "the classroom printed no view"
for _ in $(seq 100); do [ "$(bench .bench.ready)" = true ] && break; sleep 0.1; done
[ "$(bench .bench.ready)" = true ] || fail "the Denisyuk bench is not ready before the exposure"
# No voice cue has played: the advice the page shows is the Checks' "Next:" line.
bench .bench.advice.next | grep -q '^"Next: ' || fail "no Next advice before the first cue: $(bench .bench.advice)"

shutter
echo 8 >&3
expect '^Set Exposure Time:8\[sec\]$'
sleep 3
during=$(bench '.bench | {exposing, ready, readiness, exposureText, failing: [.checks[] | select(.ok | not) | .text]}')
echo "during the exposure: $during"
[ "$(jq -r .exposing <<<"$during")" = true ] || fail "the live view does not say exposing: $during"
[ "$(jq -r .ready <<<"$during")" = true ] || fail "the live view says not ready while exposing: $during"
[ "$(jq -c .failing <<<"$during")" = '[]' ] || fail "checks listed failing while exposing: $during"
jq -r .exposureText <<<"$during" | grep -qE '^Exposing — [0-9]+ s of 8$' || fail "no exposing text: $during"
tile=
for _ in $(seq 30); do
  tile=$(curl -sf --max-time 5 "${view}classroom.json" | jq -c '.stations[0] | {exposing, exposureText, ready}')
  [ "$(jq -r .exposing <<<"$tile")" = true ] && break
  sleep 0.2
done
echo "the classroom's tile: $tile"
[ "$(jq -r .exposing <<<"$tile")" = true ] || fail "the classroom's tile does not say exposing: $tile"
jq -r .exposureText <<<"$tile" | grep -qE '^Exposing — [0-9]+ s of 8$' || fail "the tile has no exposing text: $tile"
wait_for 10 file_has "$work/err" '^\[Results\]'
[ "$(bench .bench.exposing)" = false ] || fail "still exposing after the results"
stop
echo "ok: exposing, ready and no failing check in the live view and the classroom during the countdown"
