#!/usr/bin/env bash
# The exposure's outcome in the window: the prompt suggests the time for the
# recommended dose (the field left empty) and names the failing checks on a
# bench that is not ready; the Results box adds the dose verdict, the replay
# picture and its factors; "Stop exposure" and the laser button end a running
# exposure with the results of the time elapsed; the console's lines are the
# ones the exposure always printed. With OPTICORA_DOCS set the good, the
# under-exposed and the crossed-polarisation holograms go there as PNGs.
#   outcome_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
fail_details() { echo "--- debug log (last lines)"; tail -30 "$work/debug.log"; }
unset OPTICORA_BATCH
session_stdin=/dev/null
docs=${OPTICORA_DOCS:-}
shots=$docs

# The newest debugger line matching PATTERN, after the mark.
debug_line() { debug_since_mark | grep -aE -- "$1" | tail -1; }
# The window's picture once the Results box is up, as $work/NAME.png.
results_shot() {
  expect_debug 'message box window "Results"'
  sleep 1.5
  shoot "$1"
}
# An exposure of SECONDS typed into the prompt ("suggested": the time the
# prompt suggests), up to its outcome.
expose() {
  local seconds=$1
  shutter
  expect_debug 'message box window "Exposure"'
  [ "$seconds" = suggested ] && seconds=$(debug_line 'in about ' | sed -E 's/.*in about ([0-9.]+) s.*/\1/')
  answer "$seconds"
  expect "^Set Exposure Time:"
  expect_debug 'exposure outcome: replay picture mean brightness' $((${seconds%.*} + 20))
}
mean_brightness() { debug_line 'replay picture mean brightness' | sed -E 's/.*brightness ([0-9.]+).*/\1/'; }
# The stdout lines an exposure in the window prints: the prompt, the echo and
# the countdown's two lines, nothing of the outcome.
console_unchanged() {
  since_mark | grep -avE '^(please input exposure time \[sec\]|Set Exposure Time:[0-9.e+]+\[sec\]|入力された露光時間[0-9.e+]+|現在の経過時間: [0-9.e+-]+|Button:.*|mouse .*)$' \
    | grep -aE 'µJ|uJ/cm|exposed|visibility|efficiency|Stop|stopped|replay' && fail "the console says more than it did"
  return 0
}

start --serve 127.0.0.1:0
url=$(printed_url "$work/out" "Bench view:" "$LOOPBACK_URL") || fail "no 'Bench view:' line"
[ "$(curl -s -o /dev/null -w '%{http_code}' "${url}replay.png")" = 404 ] || fail "a replay picture before any exposure"
# The Denisyuk bench: the prompt gives the irradiance and the time for 80 uJ/cm2.
shutter
expect_debug 'exposure prompt: at the plate: reference '
expect_debug 'exposure prompt: 80 µJ/cm² in about '
suggested=$(debug_line 'in about ' | sed -E 's/.*in about ([0-9.]+) s.*/\1/')
debug_line 'Not ready' | grep -q . && fail "a ready bench is called not ready"
sleep 1
[ -n "$docs" ] && shoot outcome-prompt
key_here Escape
expect '^Exposure cancelled'

# The suggested time: well exposed, a bright picture.
expose "$suggested"
debug_line 'µJ/cm² — ' | grep -q 'well exposed' || fail "the suggested time is not well exposed: $(debug_line 'µJ/cm² — ')"
results_shot outcome-good
good=$(mean_brightness)
console_unchanged
key_here Return
sleep 1
# The live view shows the same verdict, factors and picture.
for _ in $(seq 20); do
  curl -sf --max-time 10 "${url}state.json" >"$work/live.json" && jq -e '.bench.outcome != null' "$work/live.json" >/dev/null && break
  sleep 0.25
done
jq -e '.bench.outcome.verdict == "well exposed" and (.bench.outcome.lines | length) == 5' "$work/live.json" >/dev/null ||
  fail "the live view has no outcome: $(jq -c .bench.outcome "$work/live.json")"
curl -sf --max-time 10 "${url}replay.png" | head -c 4 | grep -q 'PNG' || fail "the live view serves no replay picture"
if [ -n "$docs" ]; then
  timeout 90 python3 "$src/tests/serve/page_probe.py" "$url" --wait 'document.getElementById("replay").complete &&
    document.getElementById("replay").naturalWidth > 0 && !document.getElementById("outcome-box").hidden' \
    --print '1' --screenshot "$docs/outcome-live-view.png" >/dev/null 2>"$work/probe.err" || fail "the page shows no replay: $(tail -3 "$work/probe.err")"
fi

# A tenth of it: under-exposed, darker.
tenth=$(awk "BEGIN { printf \"%.2f\", $suggested / 10 }")
expose "$tenth"
debug_line 'µJ/cm² — ' | grep -q 'under-exposed' || fail "a tenth of the time is not under-exposed: $(debug_line 'µJ/cm² — ')"
results_shot outcome-tenth
under=$(mean_brightness)
awk "BEGIN { exit !($good > $under) }" || fail "the good hologram ($good) is not brighter than the under-exposed one ($under)"
console_unchanged
key_here Return
sleep 1
# Four tenths: still under-exposed, a dim image between the two.
expose "$(awk "BEGIN { printf \"%.2f\", $suggested * 0.4 }")"
debug_line 'µJ/cm² — ' | grep -q 'under-exposed' || fail "four tenths of the time are not under-exposed"
results_shot outcome-under
dim=$(mean_brightness)
awk "BEGIN { exit !($good > $dim && $dim > $under) }" || fail "brightness $good, $dim, $under not in the order of the dose"
key_here Return
sleep 1

# "Stop exposure" after about a second: the results of the time elapsed.
shutter
expect_debug 'message box window "Exposure"'
answer 30
expect '^Set Exposure Time:30\[sec\]$'
expect_debug 'exposure status button "Stop exposure"'
started=$(date +%s.%N)
sleep 1
click $(place "exposure status button" "Stop exposure")
expect_debug '\(stopped\)'
stopped=$(date +%s.%N)
dose=$(debug_line '\(stopped\)' | sed -E 's/.*outcome: ([0-9.]+) µJ.*/\1/')
# The bench gives 18.9 uW/cm2: the dose is that times the second or so the light was on.
awk -v d="$dose" -v t="$(awk "BEGIN { print $stopped - $started }")" 'BEGIN { exit !(d > 18.9 * 0.8 && d < 18.9 * (t + 0.5)) }' \
  || fail "a stop after about a second gave $dose uJ/cm2"
expect_debug 'message box window "Results"'
console_unchanged
key_here Return
sleep 1
rect button "Laser OFF" >/dev/null

# The laser button during an exposure ends it the same way.
shutter
expect_debug 'message box window "Exposure"'
answer 30
expect '^Set Exposure Time:30\[sec\]$'
sleep 1
click $(place button "Laser ON (exposing)")
expect_debug '\(stopped\)'
expect_debug 'message box window "Results"'
key_here Return
sleep 1
rect button "Laser OFF" >/dev/null

# Fresnel on the Denisyuk bench is not ready: the prompt names the failing checks.
click $(place radio "Fresnel Hologram")
sleep 1
set_mark
click $(place button "Shatter On")
expect_debug 'exposure prompt: Not ready: these checks fail'
debug_line 'exposure prompt: ' | grep -q ' NG$' || fail "no failing check in the prompt"
key_here Escape
expect '^Exposure cancelled'
stop

# The Fresnel bench with wave plate 1 turned back: crossed polarisations, no fringes.
sed -E 's/^(marker waveplatedial1 +[^ ]+ +[0-9.]+ +-?[0-9.]+ +-?[0-9.]+ +)178$/\10/' "$src/Data/Scenes/fresnel.scene" >"$work/crossed.scene"
grep -q "^marker waveplatedial1 .* 0$" "$work/crossed.scene" || fail "no wave plate dial in the Fresnel scene"
OPTICORA_VIDEO=synthetic:$work/crossed.scene start
click $(place radio "Fresnel Hologram")
sleep 1
expose suggested
debug_line 'exposure outcome: polarisation' | grep -q 'crossed' || fail "crossed polarisations not found: $(debug_line 'exposure outcome: polarisation')"
results_shot outcome-crossed
awk "BEGIN { exit !($(mean_brightness) < 0.01) }" || fail "crossed polarisations replay an image"
key_here Return
sleep 1
stop
echo "outcome ok"
