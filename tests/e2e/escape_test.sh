#!/usr/bin/env bash
# Escape closes what is open first: a list dropped down in the panel, then
# the help overlay; only with nothing open does it end the trainer.
#   escape_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"

start
click $(place listbox "Optical Model")
set_mark
key Escape
expect_debug "panel: Escape closed the open list"
sleep 0.5
kill -0 $pid 2>/dev/null || fail "Escape with the list open ended the trainer"

set_mark
key question
expect_debug "help overlay open"
key Escape
expect_debug "help overlay closed"
sleep 0.5
kill -0 $pid 2>/dev/null || fail "Escape with the help open ended the trainer"
stop
echo "ok: Escape closed the list, then the help, then ended the trainer"
