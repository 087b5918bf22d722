#!/usr/bin/env bash
# What the window says beyond its labels: a bench laid out for a method sets
# that method and says so (a bench of no method leaves it); "Voice Advice"
# with nothing to say for the method says why; a hidden panel and the mascot
# view show the key that leaves them, in the window's language.
#   window_modes_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
. "$(dirname "$0")/course_steps.sh"
session_env=(env OPTICORA_TRAINING_LOG="$work/training.jsonl")

# method_events: the methods of the training log's "method" events (changes
# after the start, which is Denisyuk), in order.
method_events() { grep -a '"event":"method"' "$work/training.jsonl" | sed -E 's/.*"method":([0-9-]+).*/\1/' | tr '\n' ' '; }
fresnel_set() { [ "$(method_events)" = "1 " ]; }

start
fail_details() { echo "--- training log"; head -c 600 "$work/training.jsonl"; }
open_additions listbox Bench
set_mark
bench "Mirror turning" denisyuk-mirror-turning.scene
sleep 1
debug_has '^notice ' && fail "a bench of no method gave a notice"
[ -z "$(method_events)" ] || fail "a bench of no method changed the method: $(method_events)"
bench Fresnel fresnel.scene
expect_debug 'notice "Bench "Fresnel": hologram method set to Fresnel Hologram"'
wait_for 3 fresnel_set
[ "$(method_events)" = "1 " ] || fail "the Fresnel bench did not set the Fresnel method: $(method_events)"
shoot bench-sets-method
click $(place button "Voice Advice")
expect_debug 'notice "Voice advice speaks of Denisyuk set-ups only'
shoot voice-advice-why
key x
expect_debug 'mode hint "z: show the panel" shown'
shoot panel-hidden-hint
key z
expect_debug 'mode hint "z: show the panel" gone'
key o
expect_debug 'mode hint "o: back to the bench" shown'
shoot mascot-hint
key o
expect_debug 'mode hint "o: back to the bench" gone'
stop

# In Japanese the hint is the catalogue's: the hint box's pixels differ from English.
crop_hint() { convert "$work/$1.png" -crop 240x40+346+6 +repage "$work/$1-hint.png"; }
crop_hint mascot-hint
mv "$work/mascot-hint-hint.png" "$work/english-hint.png"
start --lang ja
key o
expect_debug 'mode hint "o: back to the bench" shown'
shoot mascot-hint-ja
crop_hint mascot-hint-ja
differ=$(compare -metric AE "$work/english-hint.png" "$work/mascot-hint-ja-hint.png" null: 2>&1 | cut -d' ' -f1)
[ "${differ%.*}" -gt 200 ] || fail "the Japanese hint looks like the English one ($differ pixels differ)"
key o
stop
echo "ok: bench sets its method, voice advice says why, mode hints in both languages"
