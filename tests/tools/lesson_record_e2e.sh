#!/usr/bin/env bash
# The room's lesson kept: a trainer on the turning-mirror bench (its checks
# change all the time) streams its events; opticora-classroom --record
# stores them in SQLite, is killed with SIGKILL mid-lesson (the database
# opens whole and holds the events so far), is started again on the file
# (it appends, resuming after the last event stored) and, once the trainer
# has ended, the store holds exactly the lines of the trainer's own log.
# opticora-report --room then writes the room's PDF and HTML.
#   lesson_record_e2e.sh TRAINER CLASSROOM REPORT
set -u
binary=$(realpath "$1") classroom=$(realpath "$2") report=$(realpath "$3")
. "$(dirname "$0")/../e2e/trainer_session.sh"
fail_details() { for f in "$work"/classroom.* "$work"/report.*; do [ -s "$f" ] && { echo "--- $f"; tail -10 "$f"; }; done; }
# query SQL: the first column of every row, one a line
query() { python3 -c "import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
for row in db.execute(sys.argv[2]): print(row[0])" "$work/lesson.sqlite" "$1"; }
events() { query "SELECT count(*) FROM events"; }

session_env=(env "OPTICORA_VIDEO=synthetic:$src/Data/Scenes/denisyuk-mirror-turning.scene"
             "OPTICORA_TRAINING_LOG=$work/bench.jsonl" SDL_AUDIODRIVER=dummy)
start --serve 127.0.0.1:0 --laser-on
url=$(printed_url "$work/out" "Bench view:") || fail "the trainer printed no 'Bench view:' line"

record() {
  "$classroom" --station "bench 1=$url" --port 0 --record "$work/lesson.sqlite" >>"$work/classroom.out" 2>>"$work/classroom.err" &
  classroom_pid=$!
}
record
for _ in $(seq 100); do [ "$(events 2>/dev/null || echo 0)" -gt 5 ] && break; sleep 0.1; done
sleep 2
kill -9 $classroom_pid
wait $classroom_pid 2>/dev/null
[ "$(query 'PRAGMA integrity_check')" = ok ] || fail "the killed classroom left a damaged database"
[ "$(query 'PRAGMA journal_mode')" = wal ] || fail "the database is not in WAL mode"
killed=$(events)
[ "$killed" -gt 5 ] || fail "only $killed events stored before the kill"
sleep 2   # events the trainer streams while no classroom listens

record
for _ in $(seq 100); do [ "$(events)" -gt "$killed" ] && break; sleep 0.1; done
sleep 2
kill -TERM $pid
wait $pid || fail "the trainer ended with status $?"
pid=
sleep 2
kill -TERM $classroom_pid
wait $classroom_pid || fail "the classroom ended with status $?"

query "SELECT json FROM events ORDER BY rowid" >"$work/stored.jsonl"
[ "$(query 'SELECT count(*) FROM stations')" = 1 ] || fail "not one station stored"
cmp -s "$work/stored.jsonl" "$work/bench.jsonl" ||
  fail "the store differs from the trainer's log: $(wc -l <"$work/stored.jsonl") events stored, $(wc -l <"$work/bench.jsonl") logged; $(diff "$work/stored.jsonl" "$work/bench.jsonl" | head -5)"
grep -q '"event":"exit"' "$work/stored.jsonl" || fail "the trainer's last event is not stored"

"$report" --room "$work/lesson.sqlite" -o "$work/lesson.pdf" >"$work/report.out" 2>"$work/report.err" ||
  fail "opticora-report --room failed"
pages=$(pdfinfo "$work/lesson.pdf" | sed -n 's/^Pages: *//p')
"$report" "$work/bench.jsonl" -o "$work/bench.pdf" >/dev/null 2>&1 || fail "opticora-report of the log failed"
bench_pages=$(pdfinfo "$work/bench.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = $((bench_pages + 1)) ] || fail "the room report has $pages pages, the bench's $bench_pages"
pdftotext -f 1 -l 1 "$work/lesson.pdf" - | grep -q 'bench 1' || fail "the room page names no bench"
"$report" --room "$work/lesson.sqlite" --html -o "$work/lesson.html" >/dev/null 2>&1 || fail "--room --html failed"
grep -q '<table class="room">' "$work/lesson.html" || fail "the room page has no table"
[ -n "${OPTICORA_SHOTS:-}" ] && pdftoppm -f 1 -l 1 -png -r 70 "$work/lesson.pdf" "$OPTICORA_SHOTS/room-report"
echo "ok: $killed events before the kill, $(wc -l <"$work/stored.jsonl") in all, equal to the log; room report $pages pages"
