#!/usr/bin/env bash
# The classroom page over real benches: two trainers with their live view
# (the second on an X display of its own, so that the pointer reaches only
# the first) and a stand-in station for the odd cases, watched by
# opticora-classroom; headless Chromium shows a tile per bench equal to what
# the stations say, a trainer killed goes offline and comes back when
# restarted, and the laser switched on a trainer's panel reaches its tile.
# OPTICORA_SHOTS=DIR keeps the page's screenshot.
#   classroom_e2e.sh TRAINER CLASSROOM
set -u
trainer=$(realpath "$1") classroom=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/trainer_session.sh"
fail_details() {
  for f in "$work"/*.err "$work"/classroom.out; do [ -s "$f" ] && { echo "--- $f"; tail -10 "$f"; }; done
  [ -f "$work/classroom.json" ] && { echo "--- classroom.json"; jq -c '.stations[] | [.name, .status, .detail]' "$work/classroom.json"; }
}
now() { date +%s%3N; }

# start_trainer NAME SCENE ADDRESS ARGS...: its pid in $started, its URL in $url
start_trainer() {
  local name=$1 scene=$2 address=$3
  shift 3
  mkfifo "$work/$name.in" 2>/dev/null
  (cd "$work" && OPTICORA_VIDEO="synthetic:$src/Data/Scenes/$scene" OPTICORA_DEBUG_LOG="$work/$name.debug" \
     exec "$trainer" --serve "$address" "$@" <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.err") &
  started=$!
  exec {fd}>"$work/$name.in"
  url=$(printed_url "$work/$name.out" "Bench view:" "$LOOPBACK_URL") || fail "$name printed no 'Bench view:' line"
}

# The first bench on the test's display: ready, laser on.
start_trainer a denisyuk.scene 127.0.0.1:0 --laser-on
pid_a=$started url_a=$url
wid=$(find_window $pid_a '^Opticora$') || fail "no window of bench a"
# The second on a display of its own: the Fresnel layout judged as Denisyuk,
# not ready.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$work/display" 2>/dev/null &
wait_for 10 test -s "$work/display" || fail "no second display"
second=:$(cat "$work/display")
DISPLAY=$second start_trainer b fresnel.scene 127.0.0.1:0 --method 0
pid_b=$started url_b=$url
port_b=$(sed -E 's/.*:([0-9]+)\/$/\1/' <<<"$url_b")

token=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
python3 "$here/stand_in_station.py" "$token" >"$work/stand-in.port" 2>"$work/stand-in.err" &
wait_for 5 test -s "$work/stand-in.port"
odd=http://127.0.0.1:$(cat "$work/stand-in.port")
cat >"$work/room.txt" <<ROOM
# benches of room 2
Bench A=$url_a
Bench B = $url_b

junk=$odd/junk/
huge=$odd/huge/
stalled=$odd/stalled/
locked=$odd/locked/?token=$token
ROOM
"$classroom" --stations "$work/room.txt" --port 0 >"$work/classroom.out" 2>"$work/classroom.err" &
pid_c=$!
room=$(printed_url "$work/classroom.out" "Classroom view:" "$LOOPBACK_URL") || fail "no 'Classroom view:' line"

get() { curl -sf --max-time 5 "$1"; }
# waitfor SECONDS JQ: classroom.json until it holds; the milliseconds taken in $took
waitfor() {
  local start end
  start=$(now); end=$((start + $1 * 1000))
  while [ "$(now)" -lt "$end" ]; do
    get "${room}classroom.json" >"$work/classroom.json" && jq -e "$2" "$work/classroom.json" >/dev/null &&
      { took=$(($(now) - start)); return 0; }
    sleep 0.1
  done
  return 1
}
tile() { echo ".stations[] | select(.name == \"$1\")"; }
waitfor 20 "all(.stations[]; .status != \"waiting\") and ($(tile "Bench A") | .ready and .plan > 0)
            and ($(tile "Bench B") | .status == \"online\" and .plan > 0)" ||
  fail "the classroom never heard every station"

# Each tile is what its station says.
failing() { jq -c '[.bench.checks[] | select(.ok | not) | .name]'; }
for bench in a b; do
  name="Bench ${bench^^}"
  eval "bench_url=\$url_$bench"
  get "${bench_url}state.json" >"$work/$bench.json" || fail "no state of $name"
  jq -e --argjson want "$(jq '.bench | {method: .methodName, ready, laser}' "$work/$bench.json")" \
     --argjson failing "$(failing <"$work/$bench.json")" \
     "$(tile "$name") | .status == \"online\" and .method == \$want.method and .ready == \$want.ready
      and .laser == \$want.laser and ([.failing[].name] == \$failing)" "$work/classroom.json" >/dev/null ||
    fail "the tile of $name differs from its station: $(jq -c "$(tile "$name")" "$work/classroom.json")"
  # The tile opens the bench's own page.
  [ "$(jq -r "$(tile "$name") | .page" "$work/classroom.json")" = "$bench_url" ] ||
    fail "the tile of $name opens $(jq -r "$(tile "$name") | .page" "$work/classroom.json"), not $bench_url"
done
[ "$(jq -r "$(tile locked) | .page" "$work/classroom.json")" = "$odd/locked/" ] ||
  fail "the locked station's tile does not open its page (without its token, which is shown nowhere)"
jq -e "($(tile "Bench A") | .method == \"Denisyuk\" and .ready) and ($(tile "Bench B") | .ready == false)
       and ($(tile junk) | .status == \"bad\" and (.detail | test(\"no JSON\")))
       and ($(tile huge) | .status == \"bad\" and (.detail | test(\"more than\")))
       and ($(tile stalled) | .status == \"offline\" and .detail == \"no answer\")
       and ($(tile locked) | .status == \"online\" and .method == \"Transfer\" and .ready)
       and ([.stations[].name] | .[0] == \"Bench B\" and (.[-2:] | sort) == [\"Bench A\", \"locked\"])" \
  "$work/classroom.json" >/dev/null || fail "the tiles are not what the stations say, in their order"
get "${room}plan/0.svg" | grep -q '<svg' || fail "no plan of Bench A through the classroom"
[[ "$(curl -s -D - -o /dev/null "${room}plan/0.svg")" == *"sandbox"* ]] || fail "a station's plan is served unguarded"
[ "$(curl -s -o /dev/null -w '%{http_code}' "${room}plan/3.svg")" = 404 ] || fail "a plan of a station without one"
[ "$(curl -s -o /dev/null -w '%{http_code}' -X POST "${room}classroom.json")" = 405 ] || fail "POST was not refused"
[ "$(curl -s -o /dev/null -w '%{http_code}' --path-as-is "${room}../../etc/passwd")" = 404 ] ||
  fail "a path out of the web folder was not refused"

# The page in Chromium: the same tiles in the same order.
probe() { timeout 90 python3 "$src/tests/serve/page_probe.py" "$room" "$@" 2>>"$work/probe.err"; }
tiles_js='[...document.querySelectorAll("#tiles .tile")].map(t => [t.dataset.name, t.dataset.status,
  t.querySelector(".state").textContent, t.querySelector(".method").textContent,
  [...t.querySelectorAll(".failing li")].map(l => l.textContent), t.querySelector(".plan").complete
  && t.querySelector(".plan").naturalWidth > 0])'
shot=$work/classroom.png
probe --wait "document.querySelectorAll('#tiles .tile').length == 6 && ![...document.querySelectorAll('#tiles .tile')]
              .some(t => t.dataset.status == 'waiting' || (t.dataset.status == 'online' && !(t.querySelector('.plan').naturalWidth > 0)))" \
  --print "[$tiles_js, document.documentElement.outerHTML.includes('$token')]" --screenshot "$shot" >"$work/page.json" ||
  fail "the page never showed every tile: $(cat "$work/page.json")"
get "${room}classroom.json" >"$work/classroom.json"
jq -e --slurpfile room "$work/classroom.json" '
  .[1] == false and (.[0] | length) == 6
  and ([.[0][] | .[0]] == [$room[0].stations[].name])
  and all(.[0][] as $t | $room[0].stations[] | select(.name == $t[0]) as $s
      | $t[1] == $s.status
      and $t[2] == (if $s.status == "online" then (if $s.ready then "Ready" else "Not ready" end)
                    elif $s.status == "offline" then "Offline" else "Bad reply" end)
      and ($s.status != "online" or ($t[3] | startswith($s.method)) and $t[5])
      and ([$t[4][] | split(": ")[0]] == [$s.failing[].name]); .)' "$work/page.json" >/dev/null ||
  fail "the page's tiles differ from the classroom's: $(cat "$work/page.json")"
[ -n "${OPTICORA_SHOTS:-}" ] && cp "$shot" "$OPTICORA_SHOTS/classroom-page.png"

# The laser switched on Bench A's panel reaches its tile on the open page.
button=$(place_log=$work/a.debug place button "Laser ON")
laser_js="[...document.querySelectorAll('#tiles .tile')].find(t => t.dataset.name == 'Bench A').querySelector('.method').textContent"
probe --first "$laser_js.endsWith('laser on')" --first-file "$work/page-open" --wait "$laser_js.endsWith('laser off')" \
  --print 'Date.now()' --timeout 20 >"$work/seen.txt" &
probe_pid=$!
for _ in $(seq 300); do [ -e "$work/page-open" ] && break; sleep 0.1; done
[ -e "$work/page-open" ] || fail "the page never showed Bench A's laser on"
point $button
clicked=$(now)
xdotool mousedown 1 sleep 0.1 mouseup 1
wait $probe_pid || fail "Bench A's tile never showed the laser off: $(tail -3 "$work/probe.err")"
delay=$(($(tr -dc 0-9 <"$work/seen.txt") - clicked))
echo "laser switched on the tile $delay ms after the click"
[ "$delay" -ge 0 ] && [ "$delay" -le 3000 ] || fail "the tile saw the laser switch $delay ms after the click"

# Bench B killed: offline within the pollers' limits; restarted on its port:
# back as soon as its view answers.
kill -KILL $pid_b
killed=$(now)
waitfor 5 "$(tile "Bench B") | .status == \"offline\"" || fail "Bench B killed is not offline"
echo "Bench B offline on the classroom $(($(now) - killed)) ms after it was killed"
probe --wait "[...document.querySelectorAll('#tiles .tile')].some(t => t.dataset.name == 'Bench B'
              && t.dataset.status == 'offline' && t.querySelector('.since').textContent.startsWith('offline since'))" \
  --timeout 10 >/dev/null || fail "the page never showed Bench B offline"
DISPLAY=$second start_trainer b2 fresnel.scene "127.0.0.1:$port_b" --method 0
answered=$(now)
waitfor 5 "$(tile "Bench B") | .status == \"online\" and .ready == false" || fail "Bench B restarted is not back"
echo "Bench B back on the classroom $took ms after its view answered"
probe --wait "[...document.querySelectorAll('#tiles .tile')].some(t => t.dataset.name == 'Bench B'
              && t.dataset.status == 'online' && t.querySelector('.state').textContent == 'Not ready')" \
  --timeout 10 >/dev/null || fail "the page never showed Bench B back"
: "$answered"

# The stations' token is written nowhere; the classroom ends at once.
grep -rqs "$token" "$work/classroom.out" "$work/classroom.err" "$work/classroom.json" && fail "a station's token was shown"
kill -TERM $pid_c
wait_end 5 $pid_c || fail "the classroom did not end on SIGTERM"
wait $pid_c || fail "the classroom ended with status $?"

# Beyond the loopback the page needs the token printed once at start.
"$classroom" --station "x=$url_a" --listen 0.0.0.0 --port 0 >"$work/open.out" 2>"$work/open.err" &
pid_o=$!
line=$(printed_url "$work/open.out" "Classroom view:" 'http://0\.0\.0\.0:[0-9]+/\?token=[0-9a-f]{64}') ||
  fail "no 'Classroom view:' line with a token: $(cat "$work/open.out")"
port=$(sed -E 's/.*:([0-9]+)\/.*/\1/' <<<"$line")
secret=${line##*=}
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/classroom.json")" = 401 ] || fail "served without the token"
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/classroom.json?token=$secret")" = 200 ] ||
  fail "refused with the token"
kill $pid_o; wait $pid_o 2>/dev/null
[ "$(grep -c "$secret" "$work/open.out")" = 1 ] && ! grep -q "$secret" "$work/open.err" || fail "the token shown more than once"
echo "ok: classroom page"
