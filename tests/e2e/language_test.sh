#!/usr/bin/env bash
# The window in Japanese on a Japanese desktop (LANG=ja_JP.UTF-8, whether or
# not the system has that locale): the panel's labels change, and the
# console and the --state-out fields are byte for byte those of a LANG=C run
# of the same frames. With no catalogue the window stays English, exactly as
# under LANG=C, and no box says anything about it.
#   language_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
fail_details() {
  for run in c ja none; do
    [ -f "$work/$run.out" ] && { echo "--- $run stdout (last lines)"; tail -8 "$work/$run.out"; }
    [ -f "$work/$run.err" ] && { echo "--- $run stderr"; tail -8 "$work/$run.err"; }
  done
}
mkdir -p "$work/none"

session_stdin=/dev/null
run() {
  local name=$1
  shift
  session_env=(env OPTICORA_DEBUG_LOG="$work/$name.log" "$@")
  launch '^Opticora$' "$binary" --frames 150 --method 1 --layout-model 2 --state-out "$work/$name.json"
  wait_for 10 file_has "$work/$name.log" 'panel button "Exit"'
  sleep 0.5
  picture "$name" || fail "$name: no screenshot"
  wait $pid
  pid=
  mv "$work/out" "$work/$name.out"
  mv "$work/err" "$work/$name.err"
  grep -vE '^(Xlib:| +after [0-9]+ requests)' "$work/$name.err" >"$work/$name.err.own"
  # Timing lines differ from run to run; everything else must not.
  grep -vE ' frames/s, |^per displayed frame: ' "$work/$name.out" >"$work/$name.console"
}

run c LANG=C LC_ALL= LC_MESSAGES= LANGUAGE=
run ja LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=
run none LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= OPTICORA_LOCALE_DIR="$work/none"

words() { sed -E 's/-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?/0/g' "$1"; }

grep -q "Operation by a keyboard" "$work/c.console" || fail "the LANG=C run wrote no console"
for run in ja none; do
  cmp -s "$work/c.console" "$work/$run.console" || { diff "$work/c.console" "$work/$run.console" | head; fail "$run: the console differs from LANG=C"; }
  # Live poses differ by a hair from run to run: the fields and their words count.
  cmp -s <(words "$work/c.json") <(words "$work/$run.json") || fail "$run: the --state-out fields differ from LANG=C"
  cmp -s "$work/c.err.own" "$work/$run.err.own" || { diff "$work/c.err.own" "$work/$run.err.own"; fail "$run: standard error differs"; }
  grep -q "message box" "$work/$run.log" && fail "$run: a box was shown"
done

# The panel's items are found by their English names in every language; in
# Japanese their labels are wider or narrower, so the panel is laid out anew.
read -r cx cy cw ch <<<"$(place_log=$work/c.log rect button Exit)"
read -r jx jy jw jh <<<"$(place_log=$work/ja.log rect button Exit)"
read -r nx ny nw nh <<<"$(place_log=$work/none.log rect button Exit)"
[ -n "$cx" ] && [ -n "$jx" ] && [ -n "$nx" ] || fail "the Exit button was not placed in every run"
[ "$cx $cy $cw $ch" = "$nx $ny $nw $nh" ] || fail "without a catalogue the panel is laid out otherwise: $cx $cy $cw $ch / $nx $ny $nw $nh"

# The Exit button's label: other pixels in Japanese, the same without a catalogue.
label() { convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% "$work/$1.label.png"; }
label c "$cx" "$cy" "$cw" "$ch"
label ja "$jx" "$jy" "$jw" "$jh"
label none "$nx" "$ny" "$nw" "$nh"
same=$(compare -metric AE "$work/c.label.png" "$work/none.label.png" null: 2>&1)
[ "$same" = "0" ] || fail "without a catalogue the Exit label differs from English in $same pixels"
w=$((cw > jw ? cw : jw)) h=$((ch > jh ? ch : jh))
for run in c ja; do convert "$work/$run.label.png" -background white -extent "${w}x${h}" "$work/$run.padded.png"; done
differ=$(compare -metric AE "$work/c.padded.png" "$work/ja.padded.png" null: 2>&1)
[ "${differ%% *}" -gt 20 ] 2>/dev/null || fail "the Japanese Exit label looks like the English one ($differ pixels differ)"
grep -qF 'panel rollout "Fresnel Hologram"' "$work/ja.log" || fail "the Japanese panel's items lost their English names"
grep -qF "window texts: ja_JP.UTF-8 from " "$work/ja.log" || fail "the Japanese run names no catalogue"
grep -qF "window texts: no catalogue for ja_JP.UTF-8" "$work/none.log" || fail "the run without a catalogue does not say so in the debugger output"
echo "console, state and boxes the same in every language; the panel changes only with a catalogue"
