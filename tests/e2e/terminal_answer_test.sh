#!/usr/bin/env bash
# Standard input a terminal (script gives the trainer one), batch mode off:
# "Shatter On" opens the window's prompt, and an answer typed on the
# terminal is taken while it is open.
#   terminal_answer_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

export OPTICORA_DEBUG_LOG=$work/debug.log
(cd "$work" && exec env -u OPTICORA_BATCH script -qfec "$binary" /dev/null <"$work/stdin" >"$work/out" 2>&1) &
pid=$!
exec 3>"$work/stdin"
# script runs the trainer under a shell of its own: find it by its command line
# (and end it at exit: it is no job of this script).
trainer_started() { trainer=$(pgrep -n -f "^$binary$"); [ -n "$trainer" ]; }
wait_for 10 trainer_started || fail "the trainer did not start"
session_pids+=("$trainer")
wid=$(find_window "$trainer" '^Opticora$') || fail "no window titled Opticora"

# The terminal's output is the console: expect reads it.
expect 'Operation by a keyboard'
sleep 1
click $(place button "Shatter On")
expect 'please input exposure time \[sec\]'
expect_debug 'message box window "Exposure"' 5
echo 2 >&3
expect 'Set Exposure Time:2\[sec\]'
expect '現在の経過時間'
echo "terminal answer ok"
