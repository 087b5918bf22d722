#!/usr/bin/env bash
# SIGTERM and SIGHUP end the trainer through its normal shutdown, also while
# a message box waits in the window.
#   signal_test.sh BINARY box|loop
set -u
. "$(dirname "$0")/../support/find_window.sh"
binary=$1
mode=$2
out=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && { kill -KILL $pid; wait $pid; } 2>/dev/null; rm -rf "$out"' EXIT
fail() { echo "FAIL ($mode): $*"; echo "--- stdout"; tail -20 "$out/stdout"; echo "--- stderr"; tail -20 "$out/stderr"; exit 1; }

# The box is drawn in the window, so batch mode is off; stdin is no terminal.
export OPTICORA_DEBUG_LOG=$out/debug.log
env -u OPTICORA_BATCH "$binary" </dev/null >"$out/stdout" 2>"$out/stderr" &
pid=$!
wid=$(find_window $pid '^Opticora$')
[ -n "$wid" ] || fail "no window titled Opticora"
for _ in $(seq 100); do grep -q 'Operation by a keyboard' "$out/stdout" && break; sleep 0.1; done

case $mode in
  box)
    xdotool mousemove --window "$wid" 100 100; sleep 0.3; xdotool key q
    for _ in $(seq 50); do grep -qF 'key pressed" OK at' "$out/debug.log" && break; sleep 0.1; done
    grep -qF 'key pressed" OK at' "$out/debug.log" || fail "the q box did not open"
    sleep 0.5
    kill -0 $pid 2>/dev/null || fail "the trainer ended before the signal"
    kill -TERM $pid
    ;;
  loop)
    sleep 0.5
    kill -HUP $pid
    ;;
esac
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the signal did not end the trainer within 5 s"
wait $pid; status=$?; pid=
[ $status -eq 0 ] || fail "exit status $status, want 0"
grep -q 'cleanup start... - cleanup end...' "$out/stdout" || fail "the normal shutdown did not run"
echo "ok ($mode): ended through the shutdown"
