# The one home of the end-to-end scripts' shell side, sourced by each of them
# (after it sets binary, the program that start and run run): a scratch copy of
# the data, the run's processes and their clean-up, the trainer under real X
# input with its console on a FIFO the script types into, its console and
# debugger output read back, panel controls found at the places the panel logs.
#
# Matching: every PATTERN is an extended regular expression (grep -E) that a
# line must contain; `literal TEXT` quotes a text for one ("$(literal "$x")").
# Places are found by a control's kind and exact name, never by a pattern.
#
# [SECTION] preamble
#   $src $work              the source tree (the working directory) and a scratch
#                           directory with Data/ linked from it, removed at exit
#                           (KEEP=1 keeps it)
#   fail MESSAGE            names what went wrong with the console's last lines,
#                           then calls fail_details when the script defines it;
#                           inside $(...) too it ends the script
#   at exit                 every running background job of the script ($pid
#                           among them) and the pids in session_pids are ended
#                           (TERM, then KILL)
#   own_display WxH [XVFB_OPTION...] -- "$@"
#                           the script again on an X server of its own
# [SECTION] runs
#   data_without FILE       $work/Data again, file by file, without Data/FILE
#   launch TITLE CMD...     CMD in the background, its output in $work/out and
#                           $work/err: pid, and wid of its window titled TITLE
#                           (a pattern); session_dir=DIR runs it in DIR instead
#                           of $work, the array session_env prefixes it (env -i
#                           ...), session_stdin=FILE is read instead of the FIFO
#   start [ARGS] / stop     one trainer run in $work with the debugger output
#                           in $work/debug.log (Escape ends it, status 0 expected)
#   wait_end SECONDS [PID]  true once PID ($pid) has ended
#   run [ARGS]              the trainer to its end, at most run_limit seconds
#                           (120); $status; session_* as for launch, but the
#                           script's standard input when session_stdin is unset
# [SECTION] output
#   wait_for SECONDS CMD... CMD every 0.1 s until it succeeds (true) or the time
#                           is up (false); whole seconds
#   set_mark                marks the console and the debugger output read so far
#   since_mark, debug_since_mark   what came after the mark
#   expect PATTERN [SECONDS] a console line since the mark (15 s)
#   expect_none PATTERN     no console line since the mark
#   expect_debug PATTERN [SECONDS] a debugger line since the mark (10 s)
#   file_has FILE PATTERN   a line of FILE
#   printed_url FILE PREFIX [URL_PATTERN] the URL a program printed on a line
#                           "PREFIX URL" (within 15 s); LOOPBACK_URL is the
#                           pattern of a server on 127.0.0.1
# [SECTION] window
#   find_window PID TITLE   the id of PID's visible window titled TITLE (30 s)
#   window_size, panel_width "w h" of the window, the docked panel's width
#   rect KIND NAME          "x y w h" of a panel control (or a "message box ..."),
#                           from place_log when set (a run's own debugger output)
#   placed KIND NAME        true when a place for it is logged
#   place KIND NAME         its centre "x y"
#   point X Y               the pointer onto X Y of the window
#   click X Y               a real click there
#   drag BUTTON X0 Y0 X1 Y1 [STEPS] a press, a move in STEPS (8) steps, a release
#   key KEY                 a key with the pointer on the scene; key_here KEY...
#                           where the pointer is
#   answer TEXT             TEXT typed and Return, as into the window's prompt
#   picture NAME            the window into $work/NAME.png (false if it failed)
#   shoot NAME              the same or fail, and into $shots/$shot_prefix NAME.png
#                           when shots is set
# [SECTION] panel steps
#   open_additions KIND NAME the panel's closed "Camera, bench and guides"
#                           opened by a click, until that item lies in the window
#   shutter                 "Shatter On" (marked before) until the console
#                           prompts for the time
#   fresnel_prompt          the Fresnel layout (key 2) and method, then shutter
#   open_table              then its closed "Virtual table" (below the column's
#                           bottom) scrolled up and opened, until its switch shows

# [SECTION] preamble
src=$(pwd)
work=$(mktemp -d)
pid=
wid=
mark=0
dmark=0
session_pids=()

# Only running jobs: a finished job's pid may be another process's by now.
end_session() {
  local p left live=($(jobs -pr) "${session_pids[@]}")
  for p in "${live[@]}"; do kill "$p" 2>/dev/null; done
  # A process held in a modal box may not end on TERM: a moment, then KILL.
  for _ in $(seq 20); do
    left=
    for p in "${live[@]}"; do kill -0 "$p" 2>/dev/null && left=1; done
    [ -z "$left" ] && break
    sleep 0.1
  done
  for p in "${live[@]}"; do kill -9 "$p" 2>/dev/null; done
  { exec 3>&-; } 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap end_session EXIT

# A fail inside $(...) ends only that subshell: it hands its message to the
# script's own shell instead, which fails with it at once.
trap 'fail "$(cat "$work/failed")"' USR1
fail() {
  if [ "$BASHPID" != "$$" ]; then
    echo "$*" >"$work/failed"
    kill -USR1 $$
    exit 1
  fi
  echo "FAIL: $*"
  [ -f "$work/out" ] && { echo "--- stdout (last lines)"; tail -40 "$work/out"; }
  [ -f "$work/err" ] && { echo "--- stderr"; tail -20 "$work/err"; }
  declare -F fail_details >/dev/null && fail_details
  exit 1
}

# Tests that change the server (its resources) or need a larger screen than
# the suite's display run on their own; exec skips the EXIT trap.
own_display() {
  [ -n "${OPTICORA_OWN_DISPLAY:-}" ] && return 0
  local screen=$1 options=()
  shift
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  end_session
  OPTICORA_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp ${options[*]}" bash "$0" "$@"
}

mkdir -p "$work/Data"
for f in "$src"/Data/*; do ln -s "$f" "$work/Data/"; done
ln -s "$src/VedezAvizivoFont_grad.tga" "$work/"
mkfifo "$work/stdin"

# [SECTION] runs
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

launch() {
  local title=$1 input=${session_stdin:-$work/stdin}
  shift
  (cd "${session_dir:-$work}" && exec ${session_env[@]+"${session_env[@]}"} "$@" \
     <"$input" >"$work/out" 2>"$work/err") &
  pid=$!
  # Keeps the console open until the test types into it.
  [ "$input" = "$work/stdin" ] && exec 3>"$work/stdin"
  wid=$(find_window $pid "$title") || fail "no window titled ${title//[\^\$]/}"
}

start() {
  : >"$work/debug.log"
  export OPTICORA_DEBUG_LOG=$work/debug.log
  launch '^Opticora$' "$binary" "$@"
  mark=0
  dmark=0
  expect 'Operation by a keyboard'
  sleep 1
}

ended() { ! kill -0 "$1" 2>/dev/null; }
wait_end() { wait_for "$1" ended "${2:-$pid}"; }

stop() {
  key Escape
  wait_end 5 || fail "Escape did not end the trainer"
  wait $pid; local status=$?; pid=
  exec 3>&-
  [ $status -eq 0 ] || fail "exit status $status"
}

run() {
  ( [ -n "${session_stdin:-}" ] && exec <"$session_stdin"
    cd "${session_dir:-$work}" && exec ${session_env[@]+"${session_env[@]}"} timeout "${run_limit:-120}" \
      "$binary" "$@" >"$work/out" 2>"$work/err" )
  status=$?
}

# [SECTION] output
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
literal() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }

set_mark() { mark=$(wc -l <"$work/out"); dmark=$(wc -l <"$work/debug.log" 2>/dev/null || echo 0); }
since_mark() { tail -n +$((mark + 1)) "$work/out"; }
debug_since_mark() { tail -n +$((dmark + 1)) "$work/debug.log" 2>/dev/null; }
console_has() { since_mark | grep -aqE -- "$1"; }
debug_has() { debug_since_mark | grep -aqE -- "$1"; }
file_has() { grep -aqE -- "$2" "$1" 2>/dev/null; }
expect() { wait_for "${2:-15}" console_has "$1" || fail "expected a line matching: $1"; }
expect_none() { console_has "$1" && fail "unexpected line matching: $1"; return 0; }
expect_debug() { wait_for "${2:-10}" debug_has "$1" || fail "expected in the debugger output: $1"; }

LOOPBACK_URL='http://127\.0\.0\.1:[0-9]+/'
printed_url() {
  local url
  for _ in $(seq 150); do
    url=$(sed -nE "s#^$2 (${3:-http://[^ ]*})\$#\\1#p" "$1" 2>/dev/null | head -1)
    [ -n "$url" ] && { echo "$url"; return 0; }
    sleep 0.1
  done
  return 1
}

# [SECTION] window
# Searches are repeated rather than left to xdotool's --sync: a search meeting
# a window that another test's process is just closing fails with BadWindow.
find_window() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
window_size() { xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
# The panel is the main window's widest child (the message box's is 1 px while hidden).
panel_width() {
  xwininfo -children -id "$wid" | awk '/^ +0x/ {split($0, a, /\) +/); split(a[2], g, /[x+]/);
    if (g[1] + 0 > best) best = g[1] + 0} END {print best + 0}'
}

# The newest place logged for the item: the panel's lines start "panel KIND",
# the boxes' "message box ...".
newest_place() {
  awk -v panel="panel $1 \"$2\" " -v other="$1 \"$2\" " \
    'index($0, panel) == 1 || index($0, other) == 1 { entry = $0 } END { print entry }' "${place_log:-$work/debug.log}" 2>/dev/null
}
placed() { [ -n "$(newest_place "$1" "$2")" ]; }
rect() {
  wait_for 5 placed "$1" "$2" || fail "no place for $1 \"$2\""
  newest_place "$1" "$2" | sed -E 's/.*at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/\1 \2 \3 \4/'
}
place() { rect "$@" | awk '{print $1 + int($3 / 2), $2 + int($4 / 2)}'; }
point() { xdotool mousemove --window "$wid" "$@"; sleep 0.2; }
click() { point "$@"; xdotool mousedown 1 sleep 0.1 mouseup 1; sleep 0.4; }
# GLUT reports each step of the move as motion.
drag() {
  local steps=${6:-8} i
  point "$2" "$3"
  xdotool mousedown "$1"; sleep 0.2
  for i in $(seq "$steps"); do
    xdotool mousemove --window "$wid" $(($2 + ($4 - $2) * i / steps)) $(($3 + ($5 - $3) * i / steps)); sleep 0.05
  done
  sleep 0.2; xdotool mouseup "$1"; sleep 0.3
}
key_here() { xdotool key "$@"; sleep 0.3; }
key() { point 100 100; key_here "$1"; }
answer() { xdotool type --delay 100 "$1"; sleep 0.2; xdotool key Return; }
shots=${shots:-}
shot_prefix=${shot_prefix:-}
picture() { timeout 20 import -window "$wid" "$work/$1.png" 2>/dev/null; }
shoot() {
  picture "$1" || fail "no picture of the window"
  [ -n "$shots" ] && cp "$work/$1.png" "$shots/$shot_prefix$1.png"
  return 0
}

# [SECTION] panel steps
# Opening the header scrolls the column: the item's first place can lie below
# the window's bottom, so wait for the place that the scroll settles on.
open_additions() {
  local entry y h height
  click $(place header "Camera, bench and guides")
  read -r _ height <<<"$(window_size)"
  for _ in $(seq 50); do
    entry=$(newest_place "$1" "$2")
    read -r y h <<<"$(sed -E 's/.*at \(-?[0-9]+, (-?[0-9]+)\) size \([0-9]+, ([0-9]+)\).*/\1 \2/' <<<"$entry")"
    [ -n "$entry" ] && [ "$y" -ge 0 ] && [ $((y + h)) -le "$height" ] && return 0
    sleep 0.1
  done
  fail "$1 \"$2\" is not in the window after opening the additions (${entry:-not drawn})"
}

shutter() {
  set_mark
  click $(place button "Shatter On")
  expect '^please input exposure time \[sec\]$'
}

fresnel_prompt() {
  key 2
  expect '^Load Fresnel Hologram$'
  click $(place radio "Fresnel Hologram")
  shutter
}

# The additions open: "Virtual table" scrolled into the window and opened.
open_table() {
  local y h from height
  # It lies below the column's bottom: the wheel over the panel brings it up.
  read -r _ height <<<"$(window_size)"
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
