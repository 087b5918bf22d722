#!/usr/bin/env bash
# Recordings that end badly: a trainer killed (-9) while recording leaves
# the frame times written up to a second before, and the recording replays
# at its recorded pace; a recording that reaches the file size limit stops
# with what the file really holds while the training goes on.
#   record_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
scene="synthetic:$src/Data/Scenes/denisyuk.scene"

# Killed while recording.
session_env=(env "OPTICORA_VIDEO=$scene")
start --record-video "$work/cut.mkv"
sleep 3
kill -9 $pid
wait $pid 2>/dev/null
pid=
exec 3>&-
lines=$(wc -l <"$work/cut.mkv.times")
[ "$lines" -ge 30 ] || fail "after kill -9 the frame times hold $lines lines"
tail -c 1 "$work/cut.mkv.times" | od -c | grep -q '\\n' || fail "the frame times end inside a line"
# The replay reads the times as a recording's.
session_env=(env "OPTICORA_VIDEO=file:$work/cut.mkv")
session_stdin=/dev/null run_limit=60 run --frames 20
[ $status -eq 0 ] || fail "the replay ended with status $status"
grep -q 'frame times are not' "$work/out" "$work/err" &&
  fail "the replay refused the times: $(grep -h 'frame times' "$work/out" "$work/err")"

# The file size limit: the recording stops and says so, the trainer runs on.
session_env=(prlimit --fsize=4000000 -- env "OPTICORA_VIDEO=$scene")
start --record-video "$work/big.mkv"
expect '^Video recording: stopped: .*big\.mkv: the file size limit \(4000000 bytes\) is reached; [0-9]+ frames were given, [0-9]+ can be read back$' 30
grep -aE '^Video recording: [0-9]+ frames written to .*big\.mkv$' "$work/out" >/dev/null || fail "no count of the frames written"
kill -0 $pid 2>/dev/null || fail "the trainer ended at the file size limit"
key 1
expect '^Load Denyusyuku Hologram$'
stop
echo "ok: a recording cut off keeps its times; one at the size limit stops and says so"
