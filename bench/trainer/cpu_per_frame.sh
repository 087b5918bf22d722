#!/bin/sh
# CPU the trainer spends per camera frame with a paced 30 frames/s source,
# side by side in one run: an earlier build (BEFORE, drawing on every turn),
# this build with --unpaced (the same), and this build as it runs (resting
# between camera frames). Sources: the virtual camera and a recorded clip
# replayed at its pace, each at 640x480 and 1920x1080.
#   bench/trainer/cpu_per_frame.sh [build/app/opticora [BEFORE]]   (from the repository root)
# Environment: SECONDS_MEASURED (10), WARMUP (3 s, start-up and the shaders'
# first compiles left out), SIZES ("640x480 1920x1080"), SOURCES ("synthetic file").
# A column per binary: cores busy and ms of CPU per camera frame (all the
# trainer's threads); the last column is resting / before (else / --unpaced).
set -eu
binary=$(realpath "${1:-build/app/opticora}")
before=${2:-}
[ -n "$before" ] && before=$(realpath "$before")
measured=${SECONDS_MEASURED:-10}
warmup=${WARMUP:-3}
sizes=${SIZES:-"640x480 1920x1080"}
sources=${SOURCES:-"synthetic file"}
root=$(pwd)
. "$root/bench/unpaced_data.sh"
recorder="$(dirname "$binary")/../tools/record-scene/record-scene"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rate=30   # the scenes' and the clips' frames/s

# WORK/SIZE/Data: the shipped data with a paced configuration of that size.
data_for() {
    [ -d "$work/$1/Data" ] || sized_data "$root" "$work/$1" "${1%x*}" "${1#*x}" 1
}

# A clip of the default bench at SIZE, Motion-JPEG as webcams deliver it.
clip_for() {
    size=$1 clip="$work/$1/clip.avi"
    [ -f "$clip" ] && return
    sed "s/^size .*/size ${size%x*} ${size#*x}/" "$root/Data/Scenes/denisyuk.scene" >"$work/$size/clip.scene"
    (cd "$work/$size" && "$recorder" --seconds 4 clip.scene clip.avi >/dev/null)
}

# cpu SIZE SOURCE BINARY [OPTIONS]: "cores ms-per-camera-frame"
cpu() {
    size=$1 source=$2 program=$3
    shift 3
    if [ "$source" = file ]; then video="file:clip.avi"; else video="synthetic:Data\\Scenes\\denisyuk.scene"; fi
    (cd "$work/$size" && OPTICORA_VIDEO="$video" OPTICORA_BATCH=1 SDL_AUDIODRIVER=dummy OPTICORA_TRAINING_LOG=off \
        OPTICORA_DEBUG_LOG=/dev/null xvfb-run -a -s "-screen 0 2600x1500x24" sh -c '
        program=$1 warmup=$2 measured=$3 rate=$4
        shift 4
        "$program" --frames 1000000000 "$@" >/dev/null 2>&1 </dev/null &
        pid=$!
        ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
        sleep "$warmup"
        t0=$(ticks)
        sleep "$measured"
        t1=$(ticks)
        kill $pid
        wait $pid 2>/dev/null || true
        hz=$(getconf CLK_TCK)
        awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$measured" -v r="$rate" \
            "BEGIN {printf \"%.2f %.1f\", t / hz / s, 1000 * t / hz / (s * r)}"
    ' sh "$program" "$warmup" "$measured" "$rate" "$@")
}

printf '%-10s %-10s' size source
[ -n "$before" ] && printf ' %18s' "before"
printf ' %18s %18s %8s\n' "--unpaced" "resting" "ratio"
printf '%-10s %-10s' "" ""
[ -n "$before" ] && printf ' %18s' "cores ms/frame"
printf ' %18s %18s %8s   (load: %s)\n' "cores ms/frame" "cores ms/frame" "" "$(cut -d' ' -f1-3 /proc/loadavg)"
for size in $sizes; do
    data_for "$size"
    for source in $sources; do
        [ "$source" = file ] && clip_for "$size"
        line=$(printf '%-10s %-10s' "$size" "$source")
        base=""
        if [ -n "$before" ]; then
            b=$(cpu "$size" "$source" "$before")
            base=${b#* }
            line="$line $(printf '%18s' "$b")"
        fi
        u=$(cpu "$size" "$source" "$binary" --unpaced)
        [ -n "$base" ] || base=${u#* }
        r=$(cpu "$size" "$source" "$binary")
        ratio=$(awk "BEGIN {printf \"%.2f\", ${r#* } / $base}")
        echo "$line $(printf '%18s %18s %8s' "$u" "$r" "$ratio")"
    done
done
