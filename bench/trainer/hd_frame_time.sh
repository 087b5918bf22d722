#!/bin/sh
# Frame time of the trainer at HD sizes against 640x480, from Motion-JPEG clips
# of the Denisyuk bench (made here with record-scene), the trainer running at
# the clip's size as it would with an HD webcam (the video configuration's
# <width> and <height>); and the CPU the trainer takes replaying the 1080p clip
# at its own pace (30 frames/s).
# Unpaced: each figure is the median of RUNS runs of FRAMES displayed frames,
# the sizes taken in turn within a pass so that the machine's load weighs on
# all of them alike; the ratios are to 640x480 of the same passes.
#   bench/trainer/hd_frame_time.sh [build]     (from the repository root)
# Environment: FRAMES (300), RUNS (3), PACED_SECONDS (10), CORES (the taskset
# list, default all).
set -eu
build=$(realpath "${1:-build}")
binary=$build/app/opticora
frames=${FRAMES:-300}
runs=${RUNS:-3}
seconds=${PACED_SECONDS:-10}
cores=${CORES:-}
root=$(pwd)
. "$root/bench/unpaced_data.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT


# Clips of 150 frames (5 s, looped by the file source) at each size.
for size in 640x480 1280x720 1920x1080; do
    w=${size%x*} h=${size#*x}
    sed "s/^size 640 480/size $w $h/" "$root/Data/Scenes/denisyuk.scene" > "$work/den_$h.scene"
    (cd "$root" && "$build/tools/record-scene/record-scene" "$work/den_$h.scene" "$work/clip_$h.avi" --frames 150 \
        > /dev/null)
    sized_data "$root" "$work/unpaced_$h" "$w" "$h" 0
done
sized_data "$root" "$work/paced_1080" 1920 1080 1

# run FOLDER CLIP COMMAND...: the command in FOLDER on a virtual display, filming CLIP.
run() {
    folder=$1 clip=$2
    shift 2
    if [ -n "$cores" ]; then set -- taskset -c "$cores" "$@"; fi
    (cd "$folder" && OPTICORA_VIDEO="file:$clip" OPTICORA_BATCH=1 SDL_AUDIODRIVER=dummy OPTICORA_TRAINING_LOG=off \
        xvfb-run -a -s "-screen 0 1024x768x24" "$@")
}

# Unpaced: ms per displayed frame.
frame_ms() {
    run "$work/unpaced_$1" "$work/clip_$1.avi" "$binary" --frames "$frames" 2>/dev/null |
        sed -n 's/^[0-9]* frames displayed, \([0-9.]*\) frames\/s.*/\1/p' | awk '{printf "%.2f", 1000 / $1}'
}

median() {
    tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

t480="" t720="" t1080=""
for i in $(seq "$runs"); do
    t480="$t480 $(frame_ms 480)"
    t720="$t720 $(frame_ms 720)"
    t1080="$t1080 $(frame_ms 1080)"
done
m480=$(echo $t480 | median) m720=$(echo $t720 | median) m1080=$(echo $t1080 | median)
echo "unpaced, ms per frame (median of $runs x $frames frames; cores: ${cores:-all}; load: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-10s %8s %8s\n' size ms ratio
printf '%-10s %8s %8s\n' 640x480 "$m480" 1.00
printf '%-10s %8s %8s\n' 1280x720 "$m720" "$(awk "BEGIN {printf \"%.2f\", $m720 / $m480}")"
printf '%-10s %8s %8s\n' 1920x1080 "$m1080" "$(awk "BEGIN {printf \"%.2f\", $m1080 / $m480}")"

# Paced 1080p: CPU seconds of the trainer (all its threads) per second of a
# run of PACED_SECONDS seconds, the clip replayed at its 30 frames/s.
out=$work/time.txt
run "$work/paced_1080" "$work/clip_1080.avi" /usr/bin/time -f "%U %S %e" -o "$out" \
    timeout -s TERM "$seconds" "$binary" > /dev/null 2>&1 || true
awk '/^[0-9.]+ [0-9.]+ [0-9.]+$/ {printf "paced 1920x1080 at 30 frames/s: %.2f cores (%.1f s CPU in %.1f s)\n", ($1 + $2) / $3, $1 + $2, $3}' "$out"
