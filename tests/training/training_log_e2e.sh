#!/usr/bin/env bash
# The training log of the real trainer: a run killed mid-way leaves a log that
# reads whole to its last line and makes a report; a log that cannot be opened
# is one warning line and the run goes on.
#   training_log_e2e.sh TRAINER REPORT_TOOL
set -u
trainer=$1
report=$2
binary=$trainer
. "$(dirname "$0")/../e2e/trainer_session.sh"
fail_details() { echo "--- log"; cut -c1-200 "$work/run.jsonl" 2>/dev/null; }
log=$work/run.jsonl

expect_line() { wait_for 15 file_has "$log" "$1" || fail "no log line with $1"; }

# A run driven by keys, then killed as a crash would end it.
session_stdin=/dev/null OPTICORA_TRAINING_LOG=$log start

expect_line '"event":"start"'
key 2
expect_line '"event":"layout","layout":2,"name":"Fresnel"'
key j
expect_line '"event":"key","key":"j","action":"set-up report on the console on / off"'
key F3
expect_line '"key":"F3"'
kill -9 $pid
wait $pid 2>/dev/null
pid=

grep -q '"event":"exit"' "$log" && fail "a killed run cannot have logged its exit"
"$report" "$log" -o "$work/run.pdf" >"$work/report.out" 2>"$work/report.err" || fail "the report failed: $(cat "$work/report.err")"
[ -s "$work/report.err" ] && fail "the report skipped lines of a killed run: $(cat "$work/report.err")"
pages=$(pdfinfo "$work/run.pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 1 ] || fail "the report of the killed run has no page"

# A log under a plain file cannot be opened: one warning, the run goes on.
echo x >"$work/blocker"
OPTICORA_TRAINING_LOG=$work/blocker/run.jsonl session_stdin=/dev/null run --frames 20
[ $status -eq 0 ] || fail "exit status $status with an unwritable log"
grep -q '^20 frames displayed' "$work/out" || fail "the run did not go on"
warnings=$(grep -c '^training log:' "$work/err")
[ "$warnings" -eq 1 ] || fail "$warnings warning lines, not one"
echo "PASS"
