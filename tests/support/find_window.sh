# find_window PID TITLE_REGEX: the id of the visible window of process PID
# whose title matches, waiting up to 30 s. Searches are repeated rather than
# left to xdotool's --sync: a search meeting a window that another test's
# process is just closing fails with BadWindow.
find_window() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
