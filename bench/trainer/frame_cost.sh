#!/bin/sh
# Frame rate and CPU per frame of two builds of the trainer side by side,
# drawing unpaced (the virtual camera unpaced, --unpaced where the build has
# it), on two cores and on all of them. The runs of the two builds alternate
# so that the machine's load weighs on both alike; each figure is the median
# of RUNS runs of FRAMES frames.
#   bench/trainer/frame_cost.sh BEFORE [AFTER]   (from the repository root; AFTER: build/app/opticora)
# Environment: FRAMES (600), RUNS (5), CORES ("0,1 all"), SCENE (denisyuk).
set -eu
before=$(realpath "$1")
after=$(realpath "${2:-build/app/opticora}")
frames=${FRAMES:-600}
runs=${RUNS:-5}
cores=${CORES:-"0,1 all"}
scene=${SCENE:-denisyuk}
root=$(pwd)
. "$root/bench/unpaced_data.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unpaced_data "$root" "$work"

# One run: "frames/s ms-of-CPU-per-frame" (all the trainer's threads).
run() {
    program=$1 core=$2
    pin=$(pinned "$core")
    unpaced=""
    "$program" --help 2>/dev/null | grep -q -- --unpaced && unpaced=--unpaced
    (cd "$work" && OPTICORA_VIDEO="synthetic:Data\\Scenes\\$scene.scene" OPTICORA_BATCH=1 SDL_AUDIODRIVER=dummy \
        OPTICORA_TRAINING_LOG=off xvfb-run -a -s "-screen 0 1024x768x24" $pin /usr/bin/time -f "cpu %U %S" \
        "$program" $unpaced --frames "$frames" 2>&1) |
        awk -v n="$frames" '/ frames displayed, / {rate = $4} /cpu [0-9.]+ [0-9.]+$/ {cpu = $(NF-1) + $NF}
                            END {printf "%s %.2f\n", rate, 1000 * cpu / n}'
}

median() {
    sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

echo "cores  before: frames/s  ms CPU/frame   after: frames/s  ms CPU/frame   rate after/before  CPU after/before"
echo "       (median of $runs x $frames frames, $scene; load: $(cut -d' ' -f1-3 /proc/loadavg))"
for core in $cores; do
    : >"$work/b" && : >"$work/a"
    for i in $(seq "$runs"); do
        run "$before" "$core" >>"$work/b"
        run "$after" "$core" >>"$work/a"
    done
    br=$(cut -d' ' -f1 "$work/b" | median) bc=$(cut -d' ' -f2 "$work/b" | median)
    ar=$(cut -d' ' -f1 "$work/a" | median) ac=$(cut -d' ' -f2 "$work/a" | median)
    printf '%-6s %16s %13s %16s %13s %18s %17s\n' "$core" "$br" "$bc" "$ar" "$ac" \
        "$(awk "BEGIN {printf \"%.2f\", $ar / $br}")" "$(awk "BEGIN {printf \"%.2f\", $ac / $bc}")"
done
