#!/usr/bin/env bash
# A port is one program's: a classroom on a free port, then a second
# classroom and a trainer asked for that port end at once with status 1 and
# "port N is in use" (port sharing let them start and split the requests).
#   port_in_use_test.sh TRAINER CLASSROOM
set -u
binary=$(realpath "$1") classroom=$(realpath "$2")
. "$(dirname "$0")/../e2e/trainer_session.sh"

# Started from the build tree in an empty directory: it finds its page.
mkdir -p "$work/empty"
(cd "$work/empty" && exec "$classroom" --station 'b=http://127.0.0.1:1/' --port 0) >"$work/first.out" 2>&1 &
first=$!
view=$(printed_url "$work/first.out" "Classroom view:") || fail "the first classroom printed no view: $(cat "$work/first.out")"
port=$(sed -E 's|.*:([0-9]+)/$|\1|' <<<"$view")
curl -sf --max-time 5 "http://127.0.0.1:$port/" | grep -q '<title>Opticora classroom</title>' ||
  fail "the classroom started in an empty directory serves no page"

want="port $port is in use"
timeout 20 "$classroom" --station 'b=http://127.0.0.1:1/' --port "$port" >"$work/second.out" 2>"$work/second.err"
status=$?
[ $status -eq 1 ] || fail "a second classroom on port $port: status $status"
grep -qF "opticora-classroom: cannot listen on 127.0.0.1 port $port: $want" "$work/second.err" ||
  fail "the second classroom said: $(cat "$work/second.err")"

session_dir=$src
SDL_AUDIODRIVER=dummy OPTICORA_BATCH=1 OPTICORA_TRAINING_LOG=off run_limit=60 run --serve "127.0.0.1:$port" --frames 5
[ $status -eq 1 ] || fail "a trainer on port $port: status $status"
grep -qF -- "--serve: cannot listen on 127.0.0.1 port $port: $want" "$work/err" ||
  fail "the trainer said: $(cat "$work/err")"
kill -0 $first 2>/dev/null || fail "the first classroom ended"
echo "ok: a classroom and a trainer on port $port (in use) end with status 1 and \"$want\""
