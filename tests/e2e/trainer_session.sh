# The trainer in a scratch copy of the data under real X input, for the
# end-to-end scripts (sourced, after setting binary): its console on a FIFO the
# script types into, its lines and the debugger output read back, panel
# controls found at the places the panel logs.
#   start [ARGS] / stop     one run in $work (Escape ends it, status 0 expected)
#   set_mark, expect RE     a line matching RE printed since the mark
#   place KIND NAME         centre "x y" of a panel control
#   click X Y, key KEY      real pointer and key input into the window
#   open_additions KIND NAME the panel's closed "Camera, bench and guides"
#                           opened by a click, until that item lies in the window
. "$(dirname "${BASH_SOURCE[0]}")/../support/find_window.sh"
src=$(pwd)
work=$(mktemp -d)
pid=
wid=
mark=0
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- stdout (last lines)"; tail -40 "$work/out"
  echo "--- stderr"; tail -20 "$work/err"
  exit 1
}

mkdir -p "$work/Data"
for f in "$src"/Data/*; do ln -s "$f" "$work/Data/"; done
ln -s "$src/VedezAvizivoFont_grad.tga" "$work/"
mkfifo "$work/stdin"

start() {
  : >"$work/debug.log"
  export OPTICORA_DEBUG_LOG=$work/debug.log
  (cd "$work" && exec "$binary" "$@" <"$work/stdin" >"$work/out" 2>"$work/err") &
  pid=$!
  exec 3>"$work/stdin"   # keeps the console open until the test types into it
  wid=$(find_window $pid '^Opticora$')
  [ -n "$wid" ] || fail "no window titled Opticora"
  mark=0
  expect 'Operation by a keyboard'
  sleep 1
}

stop() {
  key Escape
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "Escape did not end the trainer"
  wait $pid; local status=$?; pid=
  exec 3>&-
  [ $status -eq 0 ] || fail "exit status $status"
}

set_mark() { mark=$(wc -l <"$work/out"); }
since_mark() { tail -n +$((mark + 1)) "$work/out"; }
expect() {
  for _ in $(seq 150); do
    since_mark | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  fail "expected a line matching: $1"
}
place() {
  local entry
  for _ in $(seq 50); do
    entry=$(grep -F "panel $1 \"$2\" " "$work/debug.log" 2>/dev/null | tail -1)
    [ -n "$entry" ] && break
    sleep 0.1
  done
  [ -n "$entry" ] || fail "no place for $1 \"$2\""
  sed -E 's/.*at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/\1 \2 \3 \4/' <<<"$entry" |
    awk '{print $1 + int($3 / 2), $2 + int($4 / 2)}'
}
click() { xdotool mousemove --window "$wid" "$@"; sleep 0.2; xdotool mousedown 1 sleep 0.1 mouseup 1; sleep 0.4; }
key() { xdotool mousemove --window "$wid" 100 100; sleep 0.2; xdotool key "$1"; sleep 0.3; }
# Opening the header scrolls the column: the item's first place can lie below
# the window's bottom, so wait for the place that the scroll settles on.
open_additions() {
  local entry y h height
  click $(place header "Camera, bench and guides")
  height=$(xwininfo -id "$wid" | sed -n 's/^ *Height: *//p')
  for _ in $(seq 50); do
    entry=$(grep -F "panel $1 \"$2\" " "$work/debug.log" | tail -1)
    read -r y h <<<"$(sed -E 's/.*at \(-?[0-9]+, (-?[0-9]+)\) size \([0-9]+, ([0-9]+)\).*/\1 \2/' <<<"$entry")"
    [ -n "$entry" ] && [ "$y" -ge 0 ] && [ $((y + h)) -le "$height" ] && return 0
    sleep 0.1
  done
  fail "$1 \"$2\" is not in the window after opening the additions (${entry:-not drawn})"
}
