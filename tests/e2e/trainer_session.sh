# The trainer in a scratch copy of the data under real X input, for the
# end-to-end scripts (sourced, after setting binary): its console on a FIFO the
# script types into, its lines and the debugger output read back, panel
# controls found at the places the panel logs.
#   start [ARGS] / stop     one run in $work (Escape ends it, status 0 expected);
#                           session_stdin=FILE reads the console from FILE instead;
#                           session_dir=DIR starts it in DIR instead, and the
#                           array session_env prefixes the command (env -i ...)
#   data_without FILE       $work/Data again, file by file, without Data/FILE
#   set_mark                marks the console and the debugger output read so far
#   expect RE [SECONDS]     a console line matching RE since the mark (15 s)
#   expect_none RE          no console line matching RE since the mark
#   expect_debug TEXT [SECONDS] a debugger line holding TEXT since the mark (10 s)
#   rect KIND NAME          "x y w h" of a panel control (or a "message box ..."),
#                           from place_log when set (a run's own debugger output)
#   place KIND NAME         its centre "x y"
#   click X Y, key KEY      real pointer and key input into the window
#   shoot NAME              the window into $work/NAME.png, and into
#                           $shots/$shot_prefix NAME.png when shots is set
#   open_additions KIND NAME the panel's closed "Camera, bench and guides"
#                           opened by a click, until that item lies in the window
#   fresnel_prompt          the Fresnel layout (key 2) and method, then "Shatter
#                           On" until the console prompts for the time (marked
#                           before the shutter)
#   open_table              then its closed "Virtual table" (below the column's
#                           bottom) scrolled up and opened, until its switch shows
# fail names what went wrong with the console's last lines, then calls
# fail_details when the script defines it.
. "$(dirname "${BASH_SOURCE[0]}")/../support/find_window.sh"
src=$(pwd)
work=$(mktemp -d)
pid=
wid=
mark=0
dmark=0
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/out" ] && { echo "--- stdout (last lines)"; tail -40 "$work/out"; }
  [ -f "$work/err" ] && { echo "--- stderr"; tail -20 "$work/err"; }
  declare -F fail_details >/dev/null && fail_details
  exit 1
}

mkdir -p "$work/Data"
for f in "$src"/Data/*; do ln -s "$f" "$work/Data/"; done
ln -s "$src/VedezAvizivoFont_grad.tga" "$work/"
mkfifo "$work/stdin"

data_without() {
  rm -rf "$work/Data"
  mkdir -p "$work/Data"
  (cd "$src/Data" && find . -type f) | while read -r f; do
    f=${f#./}
    [ "$f" = "$1" ] && continue
    mkdir -p "$work/Data/$(dirname "$f")"
    ln -s "$src/Data/$f" "$work/Data/$f"
  done
}

start() {
  : >"$work/debug.log"
  export OPTICORA_DEBUG_LOG=$work/debug.log
  local input=${session_stdin:-$work/stdin}
  (cd "${session_dir:-$work}" && exec ${session_env[@]+"${session_env[@]}"} "$binary" "$@" \
     <"$input" >"$work/out" 2>"$work/err") &
  pid=$!
  # Keeps the console open until the test types into it.
  [ "$input" = "$work/stdin" ] && exec 3>"$work/stdin"
  wid=$(find_window $pid '^Opticora$')
  [ -n "$wid" ] || fail "no window titled Opticora"
  mark=0
  dmark=0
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

set_mark() { mark=$(wc -l <"$work/out"); dmark=$(wc -l <"$work/debug.log" 2>/dev/null || echo 0); }
since_mark() { tail -n +$((mark + 1)) "$work/out"; }
expect() {
  for _ in $(seq $((${2:-15} * 10))); do
    since_mark | grep -aqE -- "$1" && return 0
    sleep 0.1
  done
  fail "expected a line matching: $1"
}
expect_none() { since_mark | grep -aqE -- "$1" && fail "unexpected line matching: $1"; return 0; }
expect_debug() {
  for _ in $(seq $((${2:-10} * 10))); do
    tail -n +$((dmark + 1)) "$work/debug.log" 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "expected in the debugger output: $1"
}
# The newest place logged for the item: the panel's lines start "panel KIND",
# the boxes' "message box ...".
newest_place() {
  awk -v panel="panel $1 \"$2\" " -v other="$1 \"$2\" " \
    'index($0, panel) == 1 || index($0, other) == 1 { entry = $0 } END { print entry }' "${place_log:-$work/debug.log}" 2>/dev/null
}
rect() {
  local entry
  for _ in $(seq 50); do
    entry=$(newest_place "$1" "$2")
    [ -n "$entry" ] && break
    sleep 0.1
  done
  [ -n "$entry" ] || fail "no place for $1 \"$2\""
  sed -E 's/.*at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/\1 \2 \3 \4/' <<<"$entry"
}
place() { rect "$@" | awk '{print $1 + int($3 / 2), $2 + int($4 / 2)}'; }
click() { xdotool mousemove --window "$wid" "$@"; sleep 0.2; xdotool mousedown 1 sleep 0.1 mouseup 1; sleep 0.4; }
key() { xdotool mousemove --window "$wid" 100 100; sleep 0.2; xdotool key "$1"; sleep 0.3; }
shots=${shots:-}
shot_prefix=${shot_prefix:-}
shoot() {
  timeout 20 import -window "$wid" "$work/$1.png" 2>/dev/null || fail "no picture of the window"
  [ -n "$shots" ] && cp "$work/$1.png" "$shots/$shot_prefix$1.png"
  return 0
}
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

fresnel_prompt() {
  key 2
  expect '^Load Fresnel Hologram$'
  click $(place radio "Fresnel Hologram")
  set_mark
  click $(place button "Shatter On")
  expect '^please input exposure time \[sec\]$'
}

# The additions open: "Virtual table" scrolled into the window and opened.
open_table() {
  local y h from height
  # It lies below the column's bottom: the wheel over the panel brings it up.
  height=$(xwininfo -id "$wid" | sed -n 's/^ *Height: *//p')
  for _ in $(seq 20); do
    read -r y h <<<"$(rect header "Virtual table" | awk '{print $2, $4}')"
    [ $((y + h)) -le "$height" ] && break
    xdotool mousemove --window "$wid" $(place header "Camera, bench and guides"); sleep 0.1
    xdotool click 5; sleep 0.3
  done
  from=$(($(wc -l <"$work/debug.log") + 1))
  click $(place header "Virtual table")
  for _ in $(seq 50); do
    y=$(tail -n +$from "$work/debug.log" | grep -aF 'panel checkbox "Build with the mouse" ' | tail -1 |
      sed -E 's/.*at \(-?[0-9]+, (-?[0-9]+)\).*/\1/')
    [ -n "$y" ] && [ "$y" -ge 0 ] && return 0
    sleep 0.1
  done
  fail "the virtual table did not open"
}
