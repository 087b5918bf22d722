#!/usr/bin/env bash
# The live view under a hostile machine: 80 connections trickling headers
# that never end and 1,000 idle ones, the trainer at Debian's default file
# limit. /healthz still answers within a second, and a Fresnel exposure still
# writes Fringes.txt.
#   starve_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/../e2e/trainer_session.sh"
holder=

fail_details() {
  [ -n "$holder" ] && { echo "--- holder (last lines)"; tail -3 "$work/holder.out"; }
}

session_env=(prlimit --nofile=1024:1024 --)
start --serve 127.0.0.1:0
url=$(printed_url "$work/out" "Bench view:" "$LOOPBACK_URL") || fail "no 'Bench view:' line"
port=${url##*:}
port=${port%/}

python3 "$(dirname "$0")/hold_connections.py" "$port" 80 1000 >"$work/holder.out" 2>&1 &
holder=$!
# The holder reaches its numbers and keeps them while the server drops and
# refuses; a few rounds of that.
sleep 6
kill -0 $holder || fail "the connection holder ended"
for round in 1 2 3; do
  got=$(curl -s --max-time 1 "${url}healthz") || fail "round $round: /healthz did not answer within 1 s"
  [ "$got" = ok ] || fail "round $round: /healthz said '$got'"
  sleep 1
done

fresnel_prompt
echo 1 >&3
expect '^Set Exposure Time:1\[sec\]$'
wait_for 10 file_has "$work/err" '^\[Results\] The photography optical system of Fresnel Hologram'
wait_for 5 test -s "$work/Fringes.txt"
expect_none 'エラー'
[ "$(wc -l <"$work/Fringes.txt" 2>/dev/null)" = 6 ] || fail "Fringes.txt not written: $(ls "$work")"
curl -s --max-time 1 "${url}healthz" | grep -qx ok || fail "/healthz after the exposure"
kill $holder; holder=
stop
echo "ok: the live view and the exposure under 80 slow and 1000 idle connections"
