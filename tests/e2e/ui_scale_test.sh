#!/usr/bin/env bash
# The UI scale under real X input, on an X server of the test's own (it
# changes the server's resource database, and a 200 % window needs a large
# screen): Ctrl+plus widens the panel and the window with it, keeps the scale
# in the configuration with every other line as it was, Ctrl+0 takes it out
# again and gives back the start's places; a display of 192 dpi starts at
# 200 % (the panel twice as wide, its letters twice as tall by pixels, the
# video at the camera's aspect); a kept scale wins over the display's.
#   ui_scale_test.sh BINARY [SHOT_DIR]
set -u
binary=$1
shots=${2:-}
shot_prefix=ui-scale-
. "$(dirname "$0")/trainer_session.sh"
own_display 1600x1200 -noreset -- "$@"

# The configuration as a file of the run, not a link into the sources.
config=$work/Data/Opticora.ini
rm "$config"; cp "$src/Data/Opticora.ini" "$config"
cp "$config" "$work/original.ini"

window_width() { local w; read -r w _ <<<"$(window_size)"; echo "$w"; }
panel_is() { [ "$(panel_width)" -"$1" "$2" ]; }
# Waits until the panel is wider (gt) or narrower (lt) than, or as wide as (eq), N.
panel_becomes() { wait_for 5 panel_is "$1" "$2" || fail "the panel is $(panel_width) px wide, want -$1 $2"; }
scene_640() { [ $(($(window_width) - $(panel_width))) = 640 ]; }
# The window as NAME.png once the panel's settling frames are drawn.
settled_shot() { sleep 0.8; shoot "$1"; }
# The height in pixels of the dark letters on the "Voice Advice" button in
# NAME.png (near the top: in the window at 200 % too).
advice_text_height() {
  local x y w h
  read -r x y w h <<<"$(rect button "Voice Advice")"
  convert "$work/$1.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray -threshold 40% -negate \
    -bordercolor black -border 1 -trim -format '%h' info:
}
# The non-black rectangle of NAME.png left of the panel: "w h".
video_size() {
  local w h
  read -r w h <<<"$(window_size)"
  convert "$work/$1.png" -crop "$((w - $(panel_width)))x$h+0+0" +repage \
    -bordercolor black -border 1 -fuzz 3% -trim -format '%w %h' info:
}
ratio_at_least() {   # what, value, reference, factor
  awk -v v="$2" -v r="$3" -v f="$4" 'BEGIN {exit !(v >= r * f)}' || fail "$1: $2 is not $4 times $3"
}
# The newest place of every item the panel logged.
places() {
  grep '^panel ' "$work/debug.log" | awk '{i = index($0, " at ("); last[substr($0, 1, i)] = $0}
    END {for (k in last) print last[k]}' | sort
}

# At 100 %: no setting, no resolution on this server.
start
p100=$(panel_width); w100=$(window_width)
[ "$w100" = $((640 + p100)) ] || fail "at 100 % the window is $w100 wide, want 640 + $p100"
settled_shot 100
t100=$(advice_text_height 100); echo "letters at 100 %: $t100 px"
places100=$(places)

set_mark; key ctrl+plus
expect '^UI scale 110 %$'
panel_becomes gt "$p100"
grep -qx 'UiScale=110' "$config" || fail "Ctrl+plus did not keep UiScale=110 in the configuration"
grep -vx 'UiScale=110' "$config" | cmp -s - "$work/original.ini" || fail "keeping the scale changed other lines"
wait_for 5 scene_640 ||
  fail "the window grew to $(window_width) with a $(panel_width) px panel: the scene is not 640 wide"

set_mark; key ctrl+0
expect '^UI scale 100 %$'
panel_becomes eq "$p100"
cmp -s "$config" "$work/original.ini" || fail "Ctrl+0 did not give back the configuration as it was"
sleep 1
[ "$(places)" = "$places100" ] || fail "back at 100 % the panel's items are not where they were"
stop

# 192 dpi and no setting: 200 %.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
start
p200=$(panel_width)
ratio_at_least "the panel at 200 %" "$p200" "$p100" 1.8
settled_shot 200
t200=$(advice_text_height 200); echo "letters at 200 %: $t200 px, panel $p200 px (at 100 %: $p100)"
ratio_at_least 'the letters of "Voice Advice" at 200 %' "$t200" "$t100" 1.8
read -r vw vh <<<"$(video_size 200)"
awk -v w="$vw" -v h="$vh" 'BEGIN {e = (w / h) / (640 / 480) - 1; exit !(e < 0.01 && e > -0.01)}' ||
  fail "at 200 % the video is ${vw}x${vh}, not at the camera's 4:3"
cmp -s "$config" "$work/original.ini" || fail "following the display wrote the configuration"
set_mark; key ctrl+minus
expect '^UI scale 175 %$'
grep -qx 'UiScale=175' "$config" || fail "Ctrl+minus did not keep UiScale=175"
stop

# The kept scale wins over the display's.
start
p175=$(panel_width)
[ "$p175" -gt "$p100" ] && [ "$p175" -lt "$p200" ] || fail "with UiScale=175 the panel is $p175 px ($p100 at 100, $p200 at 200)"
stop
echo "ui scale ok"
