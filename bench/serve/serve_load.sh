#!/usr/bin/env bash
# The live view under load, on request: the trainer's frame rate on the
# turning-mirror bench (events from frame to frame) without and with 50
# clients polling /state.json at 10 Hz and 10 /events streams, for SECONDS.
# The virtual camera is unpaced, so that the frame rate is what the CPU gives
# (PACED=1: at the camera's own rate, as the trainer runs on a bench).
#   bench/serve/serve_load.sh [build/app/opticora]     (from the repository root)
# Environment: SECONDS_RUN (60), CLIENTS (50), RATE (10), STREAMS (10), PACED (0),
# CLIENT_CPUS: one range of cores (e.g. 12-14) the clients run on and the trainer leaves to them, as
# the tablets of a classroom are machines of their own (default:
# the clients share every core with the trainer).
set -eu
binary=$(realpath "${1:-build/app/opticora}")
seconds=${SECONDS_RUN:-60}
root=$(pwd)
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$root/bench/unpaced_data.sh"
if [ "${PACED:-0}" = 1 ]; then
    mkdir "$work/Data" && for entry in "$root"/Data/*; do ln -s "$entry" "$work/Data/"; done
else
    unpaced_data "$root" "$work"
fi
trainer_cpus=() client_cpus=()
if [ -n "${CLIENT_CPUS:-}" ]; then
    all=$(seq -s, 0 $(($(nproc) - 1)))
    rest=$(python3 -c "import sys; a=set(map(int,sys.argv[1].split(','))); r=sys.argv[2]
lo,_,hi=r.partition('-'); c=set(range(int(lo),int(hi or lo)+1)); print(','.join(map(str,sorted(a-c))))" "$all" "$CLIENT_CPUS")
    trainer_cpus=(taskset -c "$rest")
    client_cpus=(taskset -c "$CLIENT_CPUS")
fi
ln -s "$root/VedezAvizivoFont_grad.tga" "$work/"

trainer() {   # FRAMES, OUT: a run with the live view on
    (cd "$work" && OPTICORA_VIDEO="synthetic:Data\\Scenes\\denisyuk-mirror-turning.scene" OPTICORA_BATCH=1 \
        SDL_AUDIODRIVER=dummy ${trainer_cpus[@]+"${trainer_cpus[@]}"} xvfb-run -a -s "-screen 0 1024x768x24" "$binary" --laser-on --serve 127.0.0.1:0 \
        --frames "$1" >"$2" 2>/dev/null)
}
rate() { sed -n 's/^[0-9]* frames displayed, \([0-9.]*\) frames\/s.*/\1/p' "$1"; }

# Without clients: the rate, and from it the frames that last SECONDS.
trainer 1500 "$work/quiet.out"
quiet=$(rate "$work/quiet.out")
frames=$(awk -v r="$quiet" -v s="$seconds" 'BEGIN { printf "%d", r * s }')
trainer "$frames" "$work/quiet2.out"
quiet=$(rate "$work/quiet2.out")

# With clients from the moment the view answers to the end of the run.
trainer "$frames" "$work/loaded.out" &
run=$!
url=
while [ -z "$url" ]; do
    sleep 0.1
    url=$(sed -n 's/^Bench view: \(http:[^ ]*\)$/\1/p' "$work/loaded.out" 2>/dev/null || true)
done
${client_cpus[@]+"${client_cpus[@]}"} python3 "$here/serve_load.py" "$url" --clients "${CLIENTS:-50}" --rate "${RATE:-10}" --streams "${STREAMS:-10}" \
    --seconds $((seconds * 3)) >"$work/load.txt"
wait $run
loaded=$(rate "$work/loaded.out")
echo "frames/s without clients $quiet, with clients $loaded ($(awk -v a="$quiet" -v b="$loaded" \
    'BEGIN { printf "%+.1f %%", (b - a) / a * 100 }')), $frames frames; load: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$work/load.txt"
