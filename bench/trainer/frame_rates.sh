#!/bin/sh
# Frame rates of the trainer, laser off and on, on the default and the Fresnel
# bench, with the virtual camera unpaced, on two cores and on all of them.
# Each figure is the median of RUNS runs of FRAMES frames; the ratio on/off is
# taken within one pass so that the machine's load weighs on both alike.
#   bench/trainer/frame_rates.sh [build/app/opticora]     (from the repository root)
# Environment: FRAMES (600), RUNS (3), CORES ("0,1 all").
set -eu
binary=$(realpath "${1:-build/app/opticora}")
frames=${FRAMES:-600}
runs=${RUNS:-3}
cores=${CORES:-"0,1 all"}
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shipped data, but a video configuration that does not pace the camera.
. "$root/bench/unpaced_data.sh"
unpaced_data "$root" "$work"

# One run: frames/s.
rate() {
    scene=$1 core=$2
    shift 2
    pin=$(pinned "$core")
    (cd "$work" && OPTICORA_VIDEO="synthetic:Data\\Scenes\\$scene.scene" OPTICORA_BATCH=1 SDL_AUDIODRIVER=dummy \
        xvfb-run -a -s "-screen 0 1024x768x24" $pin "$binary" --unpaced --frames "$frames" "$@" 2>/dev/null) |
        sed -n 's/^[0-9]* frames displayed, \([0-9.]*\) frames\/s.*/\1/p'
}

median() {
    tr ' ' '\n' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

echo "cores  scene     laser-off  laser-on  on/off-cost  (frames/s, median of $runs x $frames frames; load: $(cut -d' ' -f1-3 /proc/loadavg))"
for core in $cores; do
    for scene in denisyuk fresnel; do
        off="" on=""
        for i in $(seq "$runs"); do
            off="$off $(rate "$scene" "$core")"
            on="$on $(rate "$scene" "$core" --laser-on)"
        done
        off=$(echo $off | median)
        on=$(echo $on | median)
        printf '%-6s %-9s %9s %9s %12s\n' "$core" "$scene" "$off" "$on" "$(awk "BEGIN {printf \"%.2f\", $off / $on}")"
    done
done
