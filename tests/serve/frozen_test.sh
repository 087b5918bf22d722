#!/usr/bin/env bash
# A trainer whose window is not drawn (unmapped, as when covered without a
# compositor) stops its frames: the snapshot's age says so, the bench page
# shows "frozen", and both are fresh again once the window is back.
#   frozen_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/../e2e/trainer_session.sh"
start --serve 127.0.0.1:0
url=$(printed_url "$work/out" "Bench view:" "$LOOPBACK_URL") || fail "no 'Bench view:' line"
age() { curl -s --max-time 5 -D - -o /dev/null "${url}state.json" | tr -d '\r' | sed -n 's/^X-Snapshot-Age-Ms: //Ip'; }
[ "$(age)" -lt 1000 ] || fail "a fresh snapshot is $(age) ms old"
xdotool windowunmap "$wid"
sleep 4
[ "$(age)" -ge 3000 ] || fail "the window unmapped for 4 s, the snapshot is $(age) ms old"
timeout 60 python3 "$(dirname "$0")/page_probe.py" "$url" --wait 'document.getElementById("link").textContent.startsWith("frozen")' \
  >/dev/null 2>"$work/probe.err" || fail "the page never said frozen: $(tail -3 "$work/probe.err")"
xdotool windowmap "$wid"
for _ in $(seq 50); do [ "$(age)" -lt 1000 ] && break; sleep 0.1; done
[ "$(age)" -lt 1000 ] || fail "the window is back, the snapshot is $(age) ms old"
stop
echo "ok: a trainer that stopped drawing is marked frozen"
