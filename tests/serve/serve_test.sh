#!/usr/bin/env bash
# The instructor's live view of a running trainer: /state.json says what
# --state-out writes at exit, headless Chromium and Firefox show the bench
# page with the trainer's check rows, and the laser switched by its panel
# button reaches the open page within a second. OPTICORA_SHOTS=DIR keeps the
# pages' screenshots.
#   serve_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/../e2e/trainer_session.sh"
fail_details() { [ -f "$work/probe.err" ] && { echo "--- page probe"; tail -10 "$work/probe.err"; }; }

session_env=(env "OPTICORA_VIDEO=synthetic:$src/Data/Scenes/denisyuk.scene")
start --laser-on --serve 127.0.0.1:0 --state-out "$work/state.json"
url=$(printed_url "$work/out" "Bench view:" "$LOOPBACK_URL") || fail "no 'Bench view:' line"

get() { curl -sf --max-time 10 "$url$1"; }
# The bench settles: ready, with the laser on.
for _ in $(seq 100); do
  get state.json >"$work/live.json" 2>/dev/null && jq -e '.bench.ready and .bench.laser' "$work/live.json" >/dev/null && break
  sleep 0.2
done
jq -e '.bench.ready' "$work/live.json" >/dev/null || fail "the live state never got ready: $(head -c 300 "$work/live.json")"
[ "$(get healthz)" = ok ] || fail "/healthz"
get plan.svg | grep -q '<svg' || fail "/plan.svg is no SVG"
[ "$(curl -s -o /dev/null -w '%{http_code}' -X POST "${url}state.json")" = 405 ] || fail "POST was not refused"

probe() { timeout 90 python3 "$(dirname "$0")/page_probe.py" "$url" "$@" 2>>"$work/probe.err"; }
rows_js='[...document.querySelectorAll("#checks tbody tr")].map(r => [...r.cells].map(c => c.textContent))'

# The page's check rows are the trainer's own: names, bounds and verdicts
# exactly, the value as shown to within the tracking's jitter between the two
# reads. rows_match PAGE: those of PAGE (its third item).
rows_match() {
  get state.json >"$work/live.json"
  jq -e --slurpfile live "$work/live.json" '
    def number: gsub("\u2212"; "-") | gsub("[^0-9.-]"; "") | tonumber;
    .[0] == "Denisyuk" and .[1] == "on"
    and (.[2] | length) == 4
    and ([range(0; 4)] | all(. as $i | $live[0].bench.checks[$i] as $c | $in_rows[$i] as $r
          | $r[0] == $c.name and $r[2] == $c.boundText and $r[3] == $c.verdict
          and ((($r[1] | number) - ($c.valueText | number)) | fabs) < 2))' \
    --argjson in_rows "$(jq '.[2]' "$1")" "$1" >/dev/null
}
shown="[document.getElementById('method').textContent, document.getElementById('laser').textContent, $rows_js]"
probe --wait 'document.getElementById("readiness").textContent == "Ready" && document.querySelectorAll("#checks tbody tr").length == 4' \
  --print "$shown" >"$work/page.json" || fail "the page never showed the bench ready: $(cat "$work/page.json")"
rows_match "$work/page.json" ||
  fail "the page's rows differ from the trainer's: $(cat "$work/page.json") vs $(jq -c '[.bench.checks[] | [.name, .valueText, .boundText, .verdict]]' "$work/live.json")"
# The same page in Firefox, its plan drawn and its events listed.
probe --browser firefox --wait 'document.getElementById("readiness").textContent == "Ready"
  && document.querySelectorAll("#checks tbody tr").length == 4 && document.getElementById("plan").complete
  && document.getElementById("plan").naturalWidth > 0 && document.querySelector("#events li") != null' \
  --print "$shown" --screenshot "$work/firefox.png" --timeout 30 >"$work/firefox.json" ||
  fail "Firefox never showed the bench ready with its plan and events: $(cat "$work/firefox.json")"
rows_match "$work/firefox.json" || fail "Firefox's rows differ from the trainer's: $(cat "$work/firefox.json")"
if [ -n "${OPTICORA_SHOTS:-}" ]; then cp "$work/firefox.png" "$OPTICORA_SHOTS/serve-bench-firefox.png"; fi
jq -e '.bench.checks | length == 4 and all(.ok)' "$work/live.json" >/dev/null || fail "the trainer's checks are not all OK"

# The laser button pressed while the page is open: the page sees it within 1 s.
button=$(place button "Laser ON")
shot=$work/bench.png
probe --first 'document.getElementById("laser").textContent == "on"' --first-file "$work/page-open" \
  --wait 'document.getElementById("laser").textContent == "off" && document.querySelector("#events li.laser") != null' \
  --print 'document.getElementById("laser").dataset.since' --screenshot "$shot" --timeout 30 >"$work/since.json" &
probe_pid=$!
# Once the open page shows the laser on, the click.
for _ in $(seq 300); do [ -e "$work/page-open" ] && break; sleep 0.1; done
[ -e "$work/page-open" ] || fail "the page never showed the laser on"
point $button
clicked=$(date +%s%3N)
xdotool mousedown 1 sleep 0.1 mouseup 1
wait $probe_pid || fail "the open page never showed the laser off: $(cat "$work/probe.err")"
since=$(tr -dc 0-9 <"$work/since.json")
[ -n "$since" ] || fail "the page has no time of the laser's switch"
delay=$((since - clicked))
echo "laser switched on the page $delay ms after the click"
[ "$delay" -ge 0 ] && [ "$delay" -le 1000 ] || fail "the page saw the laser switch $delay ms after the click"
jq -e '.bench.laser == false' <(get state.json) >/dev/null || fail "/state.json still has the laser on"
[ -s "$shot" ] || fail "no screenshot"
if [ -n "${OPTICORA_SHOTS:-}" ]; then cp "$shot" "$OPTICORA_SHOTS/serve-bench.png"; fi

# A stream left open while the trainer quits: the trainer still ends at once.
curl -sN --max-time 30 "${url}events" >"$work/events.txt" &
stream=$!
get state.json >"$work/live.json"
sleep 0.5
key q
wait_end 10 || fail "the trainer did not end with a client connected"
pid=
wait $stream
grep -q '"event":"laser","on":false' "$work/events.txt" || fail "the event stream has no laser event"

# What the live view served last is what --state-out wrote at exit: the same
# members and elements, the same verdicts, numbers to within the tracking's
# jitter between the two frames (a millimetre or so on a still bench).
[ -s "$work/state.json" ] || fail "no --state-out file"
jq -e --slurpfile live "$work/live.json" '
  def close(a; b): ((a - b) | fabs) < 2;
  . as $out | $live[0] as $in
  | ($in | del(.bench) | keys) == ($out | keys)
  and $in.setup.checkOk == $out.setup.checkOk
  and $in.setup.readyToExpose == $out.setup.readyToExpose
  and ([range(0; $out.elements | length)] | all(. as $i
        | close($in.elements[$i].x; $out.elements[$i].x) and close($in.elements[$i].y; $out.elements[$i].y)))
  and close($in.setup.referenceIncidence; $out.setup.referenceIncidence)
  and close($in.setup.pathDifference; $out.setup.pathDifference)
  and ($in.beams | map(.vertexCount)) == ($out.beams | map(.vertexCount))' "$work/state.json" >/dev/null ||
  fail "/state.json differs from --state-out"
# Beyond the loopback: a token made for the run, printed once and nowhere
# else, and nothing served without it.
log=$work/training.jsonl
session_env+=("OPTICORA_TRAINING_LOG=$log")
start --serve 0.0.0.0:0 --frames 100000
line=$(printed_url "$work/out" "Bench view:" 'http://0\.0\.0\.0:[0-9]+/\?token=[0-9a-f]{64}') ||
  fail "no 'Bench view:' line with a token: $(grep -a 'Bench view' "$work/out")"
port=$(sed -E 's/.*:([0-9]+)\/.*/\1/' <<<"$line")
token=${line##*=}
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/healthz?token=$token" && break; sleep 0.1; done
[ "$(curl -s -w '%{http_code}' "http://127.0.0.1:$port/state.json")" = 401 ] || fail "served without the token"
[ "$(curl -s -o /dev/null -w '%{http_code}' -H "Authorization: Bearer $token" "http://127.0.0.1:$port/healthz")" = 200 ] ||
  fail "refused with the token"
kill $pid; wait $pid 2>/dev/null; pid=
[ "$(grep -c "$token" "$work/out")" = 1 ] || fail "the token is printed more than once"
grep -rqs "$token" "$work/err" "$log" "$work/debug.log" && fail "the token was written to a log"
echo "ok: live bench view"
