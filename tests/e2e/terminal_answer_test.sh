#!/usr/bin/env bash
# Standard input a terminal (script gives the trainer one), batch mode off:
# "Shatter On" opens the window's prompt, and an answer typed on the
# terminal is taken while it is open.
#   terminal_answer_test.sh BINARY
set -u
. "$(dirname "$0")/../support/find_window.sh"
binary=$1
src=$(pwd)
work=$(mktemp -d)
pid=
trainer=
trap '[ -n "$trainer" ] && kill -9 $trainer 2>/dev/null; [ -n "$pid" ] && kill -9 $pid 2>/dev/null; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- terminal (last lines)"; tail -30 "$work/out"
  exit 1
}

mkdir -p "$work/Data"
for f in "$src"/Data/*; do ln -s "$f" "$work/Data/"; done
ln -s "$src/VedezAvizivoFont_grad.tga" "$work/"
mkfifo "$work/keys"

export OPTICORA_DEBUG_LOG=$work/debug.log
(cd "$work" && exec env -u OPTICORA_BATCH script -qfec "$binary" /dev/null <"$work/keys" >"$work/out" 2>&1) &
pid=$!
exec 3>"$work/keys"
# script runs the trainer under a shell of its own: find it by its command line.
for _ in $(seq 100); do trainer=$(pgrep -n -f "^$binary$"); [ -n "$trainer" ] && break; sleep 0.1; done
[ -n "$trainer" ] || fail "the trainer did not start"
wid=$(find_window "$trainer" '^Opticora$')
[ -n "$wid" ] || fail "no window titled Opticora"

expect() {
  for _ in $(seq 100); do grep -qaE -- "$1" "$work/out" && return 0; sleep 0.1; done
  fail "expected on the terminal: $1"
}
expect 'Operation by a keyboard'
sleep 1
entry=$(grep -F 'panel button "Shatter On" ' "$work/debug.log" | tail -1)
read -r x y w h <<<"$(sed -E 's/.*at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/\1 \2 \3 \4/' <<<"$entry")"
xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2)); sleep 0.2; xdotool mousedown 1 sleep 0.1 mouseup 1
expect 'please input exposure time \[sec\]'
for _ in $(seq 50); do grep -qF 'message box window "Exposure"' "$work/debug.log" && break; sleep 0.1; done
grep -qF 'message box window "Exposure"' "$work/debug.log" || fail "no prompt in the window"
echo 2 >&3
expect 'Set Exposure Time:2\[sec\]'
expect '現在の経過時間'
echo "terminal answer ok"
