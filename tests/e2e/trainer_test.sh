#!/usr/bin/env bash
# The trainer's scripted runs and start-up failures, run from a scratch copy of
# the data so that files can be taken away.
#   trainer_test.sh BINARY CASE
set -u
binary=$1
case_name=$2
. "$(dirname "$0")/trainer_session.sh"

case $case_name in
  frames)
    data_without none
    run --frames 30 --snapshot "$work/shot.png" --state-out "$work/state.json"
    [ $status -eq 0 ] || fail "exit status $status"
    grep -q '^30 frames displayed, [0-9.]* frames/s, first frame [0-9]* ms after start$' "$work/out" || fail "no frame-rate line"
    grep -q 'cleanup start... - cleanup end...' "$work/out" || fail "shutdown did not run"
    [ -s "$work/shot.png" ] || fail "no snapshot"
    # The video is drawn: the picture is not the grey clear colour.
    colours=$(convert "$work/shot.png" -crop 300x480+0+0 -format '%k' info:)
    [ "$colours" -gt 50 ] || fail "snapshot shows only $colours colours"
    grep -q '"markers":\[{"index":0,"visible":' "$work/state.json" || fail "state file has no markers"
    grep -q '"elements":' "$work/state.json" || fail "state file has no elements"
    ;;
  missing-pattern)
    data_without Patt/patt.Switch_OFF
    run
    [ $status -eq 0 ] || fail "exit status $status, want 0"
    grep -qF 'Pattern File load error : Data\Patt\patt.Switch_OFF' "$work/out" || fail "message does not name the file"
    grep -qF 'Pattern File load error : Data\Patt\patt.Switch_ON' "$work/out" && fail "the first pattern was reported"
    grep -q 'Operation by a keyboard' "$work/out" && fail "start-up went on"
    grep -q 'cleanup start... - cleanup end...' "$work/out" || fail "shutdown did not run"
    ;;
  missing-model)
    data_without Mqo/Laser.mqo
    run
    [ $status -eq 0 ] || fail "exit status $status, want 0"
    grep -qF '[Error!] 3D Model load error' "$work/err" || fail "no message box"
    grep -q 'Operation by a keyboard' "$work/out" && fail "start-up went on"
    grep -q 'cleanup start... - cleanup end...' "$work/out" || fail "shutdown did not run"
    ;;
  video-error)
    data_without none
    OPTICORA_VIDEO="file:$work/no-such-clip.avi" run
    [ $status -eq 0 ] || fail "exit status $status, want 0"
    grep -qx 'Video Device Error' "$work/out" || fail "no console line"
    grep -qF '[Error!] Video Device Error' "$work/err" || fail "no message box"
    # Under the caption: what failed, and the line that starts the virtual camera.
    grep -qF "Video file \"$work/no-such-clip.avi\" not found" "$work/err" || fail "the box does not say what failed"
    grep -qxF 'OPTICORA_VIDEO=synthetic:Data/Scenes/denisyuk.scene opticora' "$work/err" ||
      fail "the box does not say how to start on the virtual camera"
    grep -q 'cleanup start... - cleanup end...' "$work/out" || fail "shutdown did not run"
    ;;
  model-box|video-box)
    # Outside batch mode the failure is a box in a window of its own, found
    # by its title, painted, and closed with Enter; the run then ends as before.
    data_without none
    [ $case_name = model-box ] && rm "$work/Data/Mqo/Laser.mqo"
    [ $case_name = video-box ] && export OPTICORA_VIDEO="file:$work/no-such-clip.avi"
    session_stdin=/dev/null session_env=(env -u OPTICORA_BATCH)
    launch '^Error!$' "$binary"
    colours=0
    box_painted() {
      picture box
      colours=$(convert "$work/box.png" -format '%k' info: 2>/dev/null || echo 0)
      [ "$colours" -gt 20 ]
    }
    wait_for 3 box_painted
    [ -n "${OPTICORA_DOCS:-}" ] && cp "$work/box.png" "$OPTICORA_DOCS/dialogs-startup-$case_name.png"
    [ "$colours" -gt 20 ] || fail "the box is not painted ($colours colours)"
    kill -0 $pid 2>/dev/null || fail "the trainer ended with the box up"
    xdotool mousemove --window "$wid" 2 2 key Return
    wait_end 10 || fail "Enter did not close the box"
    wait $pid; status=$?; pid=
    [ $status -eq 0 ] || fail "exit status $status, want 0"
    [ $case_name = video-box ] && { grep -qx 'Video Device Error' "$work/out" || fail "no console line"; }
    grep -q '^\[Error!\]' "$work/err" && fail "the box went to the console as well"
    grep -q 'cleanup start... - cleanup end...' "$work/out" || fail "shutdown did not run"
    ;;
  camera-parameters)
    data_without _camera_para/camera_para_WebcamPro9000_01_091127_1925.dat
    head -c 100 "$src/Data/_camera_para/camera_para_WebcamPro9000_01_091127_1925.dat" \
      > "$work/Data/_camera_para/camera_para_WebcamPro9000_01_091127_1925.dat"
    # The virtual camera films through the same file: give it an intact copy.
    cp "$src/Data/_camera_para/camera_para_WebcamPro9000_01_091127_1925.dat" "$work/intact.dat"
    sed 's|^camera-file .*|camera-file intact.dat|' "$src/Data/Scenes/denisyuk.scene" > "$work/scene.scene"
    OPTICORA_VIDEO="synthetic:scene.scene" run
    [ $status -eq 0 ] || fail "exit status $status, want 0"
    grep -qx 'Error: Load of Camera Parameter was wrong.' "$work/out" || fail "no console line"
    grep -qF '[Error!] Error: Load of Camera Parameter was wrong.' "$work/err" || fail "no message box"
    ;;
  start-switches)
    data_without none
    # Laser light over the default bench: many more laser-red pixels than without.
    red() { convert "$1" -fx 'r > 0.6 && g < 0.2 && b < 0.2' -format '%[fx:round(mean * w * h)]' info:; }
    run --frames 10 --snapshot "$work/off.png"
    [ $status -eq 0 ] || fail "exit status $status"
    run --frames 10 --laser-on --snapshot "$work/on.png"
    [ $status -eq 0 ] || fail "exit status $status with --laser-on"
    off=$(red "$work/off.png") on=$(red "$work/on.png")
    [ "$on" -gt $((off + 300)) ] || fail "--laser-on: $on laser-red pixels, $off without"
    # The Fresnel layout (key 2) from the first frame: the splitter at its place.
    run --frames 3 --layout-model 2 --method 1 --state-out "$work/state.json"
    [ $status -eq 0 ] || fail "exit status $status with --layout-model 2"
    tr -d ' \n' < "$work/state.json" | grep -q '"elements":\[{[^]]*},{[^]]*},{[^]]*},{[^]]*},{"x":2\(\.0\)*,"y":100\(\.0\)*,"z":0\(\.0\)*,' ||
      fail "--layout-model 2 did not lay the Fresnel section"
    for bad in "--method 3" "--method x" "--layout-model 4" "--layout-model -1" "--method"; do
      run $bad
      [ $status -eq 2 ] || fail "$bad gave status $status, want 2"
    done
    ;;
  help)
    run --help
    [ $status -eq 0 ] || fail "exit status $status"
    for word in --frames --snapshot --state-out --laser-on --method --layout-model full -FULL OPTICORA_VIDEO OPTICORA_G_DRIVE OPTICORA_BATCH; do
      grep -q -- "$word" "$work/out" || fail "help does not mention $word"
    done
    run --frames zero
    [ $status -eq 2 ] || fail "a bad --frames gave status $status, want 2"
    ;;
  *)
    echo "unknown case $case_name"; exit 2 ;;
esac
echo "ok: $case_name"
