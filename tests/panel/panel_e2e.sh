#!/usr/bin/env bash
# The control panel under real X input (xdotool), in a window wired the way
# the trainer wires it (panel_host). Controls are found from the places the
# panel writes to the debugger output.
#   panel_e2e.sh HOST clicks|typing|box
set -u
host=$1
mode=$2
. "$(dirname "$0")/../e2e/trainer_session.sh"
fail_details() { echo "--- mode: $mode"; }

# Message boxes must be drawn in the window here, so batch mode is off.
export OPTICORA_DEBUG_LOG=$work/debug.log
session_dir=$src session_env=(env -u OPTICORA_BATCH)
launch '^Panel Host$' "$host"

count_since_mark() { since_mark | grep -cE -- "$1"; }
# A press and release in one frame, which the panel must not lose.
fast_click() { point "$@"; xdotool click 1; sleep 0.2; }

# open_box KEY: asks the host for its box and waits until the box drew its
# first frame (it logs its place then), however slow the machine: from then
# on it is modal, so what follows reaches the box and not the host.
boxes_opened() { grep -cF 'message box window "Host caption"' "$work/debug.log" 2>/dev/null || true; }
open_box() {
    local before
    before=$(boxes_opened)
    key_here "$1"
    for _ in $(seq 100); do
        [ "$(boxes_opened)" -gt "${before:-0}" ] && return 0
        sleep 0.1
    done
    fail "no box drawn after key $1"
}
# frames_after N: the host's frame count into $frames, asked for (key f)
# until it exceeds N or 5 s passed.
frames=
frames_after() {
    for _ in $(seq 25); do
        set_mark; key_here f
        expect '^frames'
        frames=$(since_mark | sed -n 's/^frames //p' | tail -1)
        [ "$frames" -gt "$1" ] && return 0
    done
}

SCENE="100 100"   # a point on the scene, left of the panel
point $SCENE
# Every start value the panel shows or writes.
expect 'state laserOn=0 label="Laser OFF" shutter=0 ol1NA=25 ol2NA=25 objectiveNA=0.25,0.25 '\
'focal=80,110,90 method=0 model=0 color=0 panelText="" shown=1'
panel_width=$(sed -n 's/^panel width //p' "$work/out")

case $mode in
clicks)
    set_mark; click $(place button "Laser OFF")
    expect 'laserOn=1 label="Laser ON"'
    set_mark; fast_click $(place button "Laser ON")
    expect 'laserOn=0 label="Laser OFF"'
    # Five quick clicks, each one counted.
    set_mark
    xy=$(place button "Laser OFF")
    point $xy
    for _ in 1 2 3 4 5; do xdotool click 1; sleep 0.15; done
    expect 'laserOn=1 label="Laser ON"'
    sleep 0.5
    changes=$(count_since_mark 'state laserOn=')
    [ "$changes" = 5 ] || fail "5 quick clicks gave $changes changes"
    # The scene's clicks reach the application, the panel's do not.
    set_mark; fast_click $SCENE
    expect '^app mouse 0 0 100 100$'
    expect '^app mouse 0 1 100 100$'
    set_mark; click $(place button "Shatter On")
    expect 'shutter=1'
    expect_none '^app mouse'
    # "GUI Hide", then key z shows the panel and gives back its area.
    set_mark; click $(place button "GUI Hide")
    expect 'shown=0'
    point $SCENE
    set_mark; key_here z
    expect "^show viewport 0 0 $((640 - panel_width)) 530$"
    expect 'shown=1'
    # "Exit" ends the program with status 0.
    sleep 0.3
    click $(place button "Exit")
    wait_end 5 || fail '"Exit" did not end the program'
    wait $pid; status=$?; pid=
    [ $status -eq 0 ] || fail "\"Exit\" ended with status $status"
    ;;
typing)
    set_mark
    click $(place spinner "OL1NA = 0.")
    key_here ctrl+a; xdotool type --delay 100 60; key_here Return
    expect 'ol1NA=50 ol2NA=25 objectiveNA=0.50,0.25'
    # Left by a click on the scene instead of Enter.
    click $(place spinner "CL1FocalLenght[mm] : ")
    key_here ctrl+a; xdotool type --delay 100 5
    click $SCENE
    expect 'focal=10,110,90'
    expect_none '^app key (54|48|53|1|13)$'
    # A key on the panel while nothing is edited is the application's.
    point $(place button "Voice Advice")
    set_mark; key_here j
    expect '^app key 106$'
    expect '^app key up 106$'
    # So are the releases, of letters and of arrows alike.
    set_mark; key_here c
    expect '^app key up 99$'
    set_mark; key_here Up
    expect '^app special 101$'
    expect '^app special up 101$'
    # Keys typed into a text field stay there, even with the pointer on the scene.
    set_mark
    click $(place field "exposure[uJ/cm2]: ")
    key_here ctrl+a; xdotool type --delay 100 q1
    point $SCENE
    xdotool type --delay 100 x; key_here Return
    expect '^q1x$'
    expect 'panelText="q1x"'
    expect_none '^app key'
    set_mark; key_here x
    expect '^app key 120$'
    expect '^hide viewport 0 0 640 530$'
    ;;
box)
    # Painted in full as it opens, with the pointer away from it and no input:
    # the fault was a black square until the pointer moved over the box. The
    # box is due in one redraw; the generous wait only spares a loaded machine.
    point 5 5
    set_mark; open_box m
    read -r bx by bw bh <<<"$(rect "message box window" "Host caption")"
    painted=
    for _ in $(seq 30); do
        picture box
        colours=$(convert "$work/box.png" -crop "${bw}x${bh}+${bx}+${by}" +repage -format '%k' info:)
        dark=$(convert "$work/box.png" -crop "${bw}x${bh}+${bx}+${by}" +repage -colorspace gray \
            -fx 'u < 0.1 ? 1 : 0' -format '%[fx:mean]' info:)
        [ "$colours" -gt 20 ] && awk "BEGIN { exit !($dark < 0.2) }" && { painted=1; break; }
        sleep 0.1
    done
    [ -n "$painted" ] || fail "the box is not painted: $colours colours, $dark dark in ${bw}x${bh}+${bx}+${by}"
    expect_none 'box closed'
    key_here Return
    expect '^box closed after 0 frames and 0 idle turns$'
    # Dismissed by a quick click on OK; a click beside the box does nothing.
    set_mark; open_box m
    fast_click $SCENE
    sleep 0.5
    expect_none 'box closed|^app mouse'
    fast_click $(place "message box" "Host caption")
    expect '^box closed after 0 frames and 0 idle turns$'
    expect_none '^app mouse'
    # Asked for with the pointer on the panel, closed by Escape there.
    point $(place button "Voice Advice")
    set_mark; open_box m
    key_here Escape
    expect '^box closed'
    kill -0 $pid 2>/dev/null || fail "Escape in the box ended the program"
    # Asked for in the middle of a display turn, as the exposure's results are.
    point $SCENE
    set_mark; key_here r
    rect "message box" "Results" >/dev/null
    key_here Return
    expect '^results box closed inside the display turn$'
    # The scene is drawn again afterwards.
    point $SCENE
    frames_after -1; first=$frames
    frames_after "$first"; second=$frames
    [ "$second" -gt "$first" ] ||
        fail "the scene is not redrawn after the boxes ($first, ${second:-})"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "panel $mode ok"
