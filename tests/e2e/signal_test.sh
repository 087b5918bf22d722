#!/usr/bin/env bash
# SIGTERM and SIGHUP end the trainer through its normal shutdown, also while
# a message box waits in the window.
#   signal_test.sh BINARY box|loop
set -u
binary=$1
mode=$2
. "$(dirname "$0")/trainer_session.sh"
fail_details() { echo "--- mode: $mode"; }
unset OPTICORA_BATCH
session_stdin=/dev/null start

case $mode in
  box)
    key q
    expect_debug 'key pressed" OK at' 5   # the q box is open
    sleep 0.5
    kill -0 $pid 2>/dev/null || fail "the trainer ended before the signal"
    kill -TERM $pid
    ;;
  loop)
    sleep 0.5
    kill -HUP $pid
    ;;
esac
wait_end 5 || fail "the signal did not end the trainer within 5 s"
wait $pid; status=$?; pid=
[ $status -eq 0 ] || fail "exit status $status, want 0"
grep -q 'cleanup start... - cleanup end...' "$work/out" || fail "the normal shutdown did not run"
echo "ok ($mode): ended through the shutdown"
