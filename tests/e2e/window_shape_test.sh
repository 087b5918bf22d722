#!/usr/bin/env bash
# The video keeps the camera's shape in every layout, and the marker outlines
# stay on the printed squares.
#   window_shape_test.sh BINARY window|full|large-camera|mascot
#   window: 640x480 camera, window = 640 + panel by 530; the video 1:1 with the
#           panel shown, letterboxed after "GUI Hide", 1:1 again with z,
#           letterboxed after x.
#   full:   full screen (a full-screen window under Xvfb): letterboxed left of
#           the panel, the panel's first frame laid out for the whole height.
#   large-camera: a 1280x720 camera on a 1024x768 screen: the window fits the
#           screen, the video at 16:9.
#   mascot: key o shows the mascot seen from hologram plate 1, key o again
#           the video.
set -u
binary=$1
mode=$2
. "$(dirname "$0")/trainer_session.sh"
fail_details() { echo "--- mode: $mode"; }
cam_w=640; cam_h=480
if [ "$mode" = large-camera ]; then
  cam_w=1280; cam_h=720
  rm "$work/Data/_WDM_camera"; mkdir "$work/Data/_WDM_camera"
  sed "s/<width>640</<width>$cam_w</; s/<height>480</<height>$cam_h</" \
    "$src/Data/_WDM_camera/WDM_camera_flipV_WebcamPro9000.xml" >"$work/Data/_WDM_camera/WDM_camera_flipV_WebcamPro9000.xml"
fi
args=()
[ "$mode" = full ] && args=(full)

start "${args[@]}"

screen_w=$(xwininfo -root | awk '/Width:/ {print $2}'); screen_h=$(xwininfo -root | awk '/Height:/ {print $2}')
# A full-screen window reaches the screen's size a moment after it shows.
window_settled() { read -r win_w win_h <<<"$(window_size)"; [ "$mode" != full ] || [ "$win_w" = "$screen_w" ]; }
wait_for 5 window_settled
panel_w=$(panel_width)
[ "$panel_w" -gt 100 ] || fail "no docked panel among the window's children"

# The window once the last input has been drawn, in shot.png.
settled_shot() { sleep 0.6; shoot shot; }
# The non-black rectangle of the scene area: "w h x y".
video_rect() {
  convert "$work/shot.png" -crop "$1x${win_h}+0+0" +repage -bordercolor black -border 1 -fuzz 3% -trim \
    -format '%w %h %X %Y' info: | awk '{print $1, $2, $3 - 1, $4 - 1}'
}
# Centre and extent of the pure-green outline pixels inside the video, in
# camera pixels: "cx cy minx miny maxx maxy".
outlines() {
  read -r w h x y <<<"$1"
  convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage \
    -fx '(g > 0.8 && r < 0.3 && b < 0.3) ? 1 : 0' -threshold 50% txt:- |
    awk -F'[,: ]+' -v sx="$cam_w / $w" -v w="$w" -v h="$h" -v cw="$cam_w" -v ch="$cam_h" '
      /#FFFFFF/ {u = ($1 + 0.5) * cw / w; v = ($2 + 0.5) * ch / h; n++; su += u; sv += v
                 if (n == 1 || u < a) a = u; if (n == 1 || v < b) b = v; if (u > c) c = u; if (v > d) d = v}
      END {if (n < 200) print "none"; else printf "%.1f %.1f %.1f %.1f %.1f %.1f\n", su / n, sv / n, a, b, c, d}'
}
check_aspect() {   # what, "w h x y"
  read -r w h _ _ <<<"$2"
  awk -v w="$w" -v h="$h" -v cw="$cam_w" -v ch="$cam_h" \
    'BEGIN {e = (w / h) / (cw / ch) - 1; exit !(e < 0.01 && e > -0.01)}' ||
    fail "$1: video ${w}x${h} is not at the camera's aspect ${cam_w}:${cam_h}"
}
close_to() {   # what, reference outlines, outlines: every figure within 2 camera pixels
  [ "$3" != none ] || fail "$1: no marker outlines in the video"
  within2 "$2" "$3" || fail "$1: outlines at ($3), want ($2) within 2 camera pixels"
}
within2() { paste <(tr ' ' '\n' <<<"$1") <(tr ' ' '\n' <<<"$2") |
  awk '{d = $1 - $2; if (d > 2 || d < -2) bad = 1} END {exit bad}'; }
# The outlines of a frame whose reads the next frame confirms: a marker may go
# unread for a frame on a loaded machine, and that frame's figures say little.
# Leaves that frame in shot.png.
steady_outlines() {   # area width
  local last now
  last=$(outlines "$(video_rect "$1")")
  for _ in 1 2 3 4 5 6; do
    settled_shot
    now=$(outlines "$(video_rect "$1")")
    [ "$now" != none ] && [ "$last" != none ] && within2 "$last" "$now" && break
    last=$now
  done
  echo "$now"
}

case $mode in
  window)
    [ "$win_w" = $((cam_w + panel_w)) ] && [ "$win_h" = $((cam_h + 50)) ] ||
      fail "window is ${win_w}x${win_h}, want $((cam_w + panel_w))x$((cam_h + 50))"
    settled_shot
    shown=$(video_rect $((win_w - panel_w)))
    [ "$shown" = "640 480 0 25" ] || fail "with the panel the video is at ($shown), want 640x480 at (0, 25)"
    reference=$(steady_outlines $((win_w - panel_w)))
    [ "$reference" != none ] || fail "no marker outlines with the panel shown"
    cp "$work/shot.png" "$work/shown.png"

    # "GUI Hide" from the panel: the place its layout logs.
    read -r bx by bw bh <<<"$(rect button "GUI Hide")"
    [ -n "$bx" ] || fail "no place for the GUI Hide button"
    # Onto the button in two moves, as a hand does, and away only after the
    # panel has drawn the release.
    xdotool mousemove --window "$wid" $((bx + bw / 2 - 5)) $((by + bh / 2)); sleep 0.3
    xdotool mousemove --window "$wid" $((bx + bw / 2)) $((by + bh / 2)); sleep 0.3
    xdotool mousedown 1 sleep 0.15 mouseup 1; sleep 0.3
    xdotool mousemove --window "$wid" 100 100
    settled_shot
    gui_hidden=$(video_rect "$win_w")
    check_aspect "after GUI Hide" "$gui_hidden"
    close_to "after GUI Hide" "$reference" "$(steady_outlines "$win_w")"

    key z; settled_shot
    [ "$(video_rect $((win_w - panel_w)))" = "$shown" ] || fail "z did not bring the 1:1 video back"

    key x; settled_shot
    hidden=$(video_rect "$win_w")
    check_aspect "after x" "$hidden"
    close_to "after x" "$reference" "$(steady_outlines "$win_w")"
    ;;
  full)
    [ "$win_w" = "$screen_w" ] && [ "$win_h" = "$screen_h" ] || fail "full screen is ${win_w}x${win_h}"
    settled_shot
    rect=$(video_rect $((win_w - panel_w)))
    check_aspect "full screen" "$rect"
    read -r w h x y <<<"$rect"
    [ "$w" = $((win_w - panel_w)) ] || fail "full screen: the video is $w wide, want the whole $((win_w - panel_w)) left of the panel"
    [ "$(outlines "$rect")" != none ] || fail "full screen: no marker outlines"
    # The panel's first frame is laid out for the full height: its top rows
    # hold its first controls (not the cut-off middle of the column) and its
    # bottom is its plain background (not a black band).
    convert "$work/shot.png" -crop "${panel_w}x40+$((win_w - panel_w))+0" +repage \
      -format '%[fx:standard_deviation]' info: | awk '{exit !($1 > 0.05)}' || fail "the top of the panel holds no controls"
    convert "$work/shot.png" -crop "${panel_w}x100+$((win_w - panel_w))+$((win_h - 120))" +repage \
      -format '%[fx:mean]' info: | awk '{exit !($1 > 0.5)}' || fail "the bottom of the panel is not drawn"
    ;;
  large-camera)
    [ "$win_w" -le "$screen_w" ] && [ "$win_h" -le "$screen_h" ] ||
      fail "window ${win_w}x${win_h} does not fit the ${screen_w}x${screen_h} screen"
    [ "$win_w" -ge $((screen_w - 2)) ] || [ "$win_h" -ge $((screen_h - 2)) ] ||
      fail "window ${win_w}x${win_h} is not the largest that fits ${screen_w}x${screen_h}"
    settled_shot
    rect=$(video_rect $((win_w - panel_w)))
    check_aspect "large camera" "$rect"
    [ "$(outlines "$rect")" != none ] || fail "large camera: no marker outlines"
    ;;
  mascot)
    # Key o: the mascot seen from hologram plate 1 on the default bench, in
    # the scene's viewport, over the dark grey that replaces the video.
    key o; settled_shot
    rect=$(video_rect $((win_w - panel_w)))
    [ "$rect" = "640 480 0 25" ] || fail "the mascot view fills ($rect), want the 640x480 viewport at (0, 25)"
    read -r w h x y <<<"$rect"
    # A quarter of the size is plenty for shares of the picture, and quick.
    convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -scale 25% "$work/view.png"
    w=$((w / 4)); h=$((h / 4))
    grey=$(convert "$work/view.png" -fx '(abs(r - 0.2) + abs(g - 0.2) + abs(b - 0.2) < 0.03) ? 1 : 0' -format '%[fx:mean]' info:)
    mascot=$(convert "$work/view.png" -fx '(abs(r - 0.2) + abs(g - 0.2) + abs(b - 0.2) > 0.15) ? 1 : 0' -format '%[fx:mean]' info:)
    centre=$(convert "$work/view.png" -crop "$((w / 3))x$((h / 3))+$((w / 3))+$((h / 3))" +repage \
      -fx '(abs(r - 0.2) + abs(g - 0.2) + abs(b - 0.2) > 0.15) ? 1 : 0' -format '%[fx:mean]' info:)
    awk -v g="$grey" 'BEGIN {exit !(g > 0.3)}' || fail "the mascot view is not on dark grey ($grey of it)"
    awk -v m="$mascot" -v c="$centre" 'BEGIN {exit !(m > 0.05 && c > 0.2)}' ||
      fail "no mascot in the view: $mascot of the picture, $centre of its middle"
    # The mascot is pink (her body), not just any model.
    pink=$(convert "$work/view.png" -fx '(r > 0.6 && r - g > 0.12 && r - b > 0.02) ? 1 : 0' -format '%[fx:mean]' info:)
    awk -v p="$pink" 'BEGIN {exit !(p > 0.02)}' || fail "the view shows no pink mascot ($pink)"
    cp "$work/shot.png" "$work/mascot.png"
    key o; settled_shot
    [ "$(outlines "$(video_rect $((win_w - panel_w)))")" != none ] || fail "key o again did not bring the video back"
    ;;
esac

stop
echo "ok ($mode): video ${cam_w}:${cam_h} kept, outlines on the markers"
