#!/usr/bin/env bash
# A trainee rebuilds the Denisyuk bench by following the ghosts of the
# reference bench alone: on a filmed table where, after the laser, every
# component is missing or misplaced and then laid at its place one at a time,
# key g shows the ghosts, each one vanishes as its component arrives, and the
# set-up report ends "Ready to expose!!". The plan written at exit shows no
# ghost.
#   reference_bench_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
fail_details() { echo "--- stdout (reference bench lines)"; grep -a 'reference bench' "$work/out" | tail -20; }

# The shipped Denisyuk scene, its components first away from their places:
# mirror 2 lies 30 mm aside and slides home, the others come one by one.
{
  cat "$src/Data/Scenes/denisyuk.scene"
  # (The marker lines place each at time 0; keys come after.)
  echo "key mirror1 0.01 off"
  echo "key mirror1 5 2 150 -45"
  echo "key mirror2 0.01 230 150 -45"
  echo "key mirror2 7 230 150 -45"
  echo "key mirror2 8 200 150 -45"
  echo "key objective1 0.01 off"
  echo "key objective1 10 200 200 2"
  echo "key plate1 0.01 off"
  echo "key plate1 12 200 350 135"
  echo "key object 0.01 off"
  echo "key object 14 232 382 2"
} >"$work/rebuild.scene"
grep -q '^marker mirror2 ' "$work/rebuild.scene" || fail "the shipped scene has no mirror2"

OPTICORA_VIDEO="synthetic:$work/rebuild.scene" start --plan-out "$work/plan.svg"
key g
expect '^reference bench on$' 20
# Five components to place at first (the scene's clock started with the
# window); mirror 2, tracked where it lies, is named 30 mm (+-2) from its place.
expect '^reference bench: [45] of 5 components to place: .*mirror 2: (28|29|30|31|32) mm, [0-3]°' 20
key j
# Then each arrival takes one off, down to none.
for n in 3 2 1; do expect "^reference bench: $n of 5 components to place: " 30; done
expect '^reference bench: every component in place$' 30
expect '^Ready to expose!!$' 10
key q
wait_end 10
pid=
[ -s "$work/plan.svg" ] || fail "no plan written at exit"
grep -q 'class="ghost"' "$work/plan.svg" && fail "the plan still shows a ghost"
grep -q 'class="element" data-element="6"' "$work/plan.svg" || fail "the plan has no mirror 2"
# Counted down in order: no count ever went up again.
grep -a '^reference bench: [0-9]* of 5' "$work/out" | sed -E 's/^reference bench: ([0-9]+) .*/\1/' |
  awk 'NR > 1 && $1 > prev { bad = 1 } { prev = $1 } END { exit bad }' || fail "a count went up"

# The shipped benches, each with its own method: everything in place, no ghost.
for bench in denisyuk:0 fresnel:1 transfer:2; do
  scene=${bench%:*} method=${bench#*:}
  OPTICORA_VIDEO="synthetic:$src/Data/Scenes/$scene.scene" start --method "$method" --plan-out "$work/plan-$scene.svg"
  key g
  expect '^reference bench: every component in place$' 20
  grep -aq '^reference bench: [0-9]* of' "$work/out" && fail "$scene: a ghost was shown: $(grep -a '^reference bench: [0-9]* of' "$work/out" | head -1)"
  key q
  wait_end 10
  pid=
  grep -q 'class="ghost"' "$work/plan-$scene.svg" && fail "$scene: the plan shows a ghost"
done
echo PASS
