# Steps of the course for the end-to-end scripts, sourced after
# trainer_session.sh: wait for a method's "Ready to expose!!", choose a bench
# in the panel's list, expose through the window's prompt and its results box,
# switch the laser on over the Transfer bench, and test the state a run left.
#   expect_ready METHOD            a report of METHOD since the mark ends ready
#   bench LABEL SCENE_FILE          the Bench list switched to LABEL (SCENE_FILE)
#   expose METHOD SECONDS [SHOT]   "Shatter On", the time typed, the results box
#   laser_on_ready SHOT            "Laser OFF" clicked, the Transfer bench ready
#   state_is PYTHON-EXPRESSION     true of $work/state.json (s), else fail
ready_since_mark() { since_mark | grep -aA2 -E "The optical setup for $1 Hologram" | grep -q '^Ready to expose!!$'; }
expect_ready() { wait_for 15 ready_since_mark "$1" || fail "the $1 bench never reported Ready to expose!!"; }
bench() {   # chooses a bench in the panel's list
  placed listbox Bench || open_additions listbox Bench
  click $(place listbox Bench)
  click $(place item "$1")
  file_has "$work/debug.log" "arVideoSwitchScene: .*$(literal "$2")" || fail "the bench list did not switch to $2"
  sleep 1
}
expose() {  # METHOD SECONDS [SHOT]: the shutter, the time typed into the prompt, the results box
  shutter   # marked: the console and the boxes (the debugger output holds them)
  expect_debug 'message box window "Exposure"' 15
  answer "$2"
  expect "^Set Exposure Time:$(literal "$2")\\[sec\\]\$"
  expect_debug "$(literal "[Results] The photography optical system of $1 Hologram")" 15
  expect_debug 'message box window "Results"' 15
  sleep 0.5
  [ -n "${3:-}" ] && shoot "$3"
  key_here Return
  sleep 0.2
}
# The state the run left at its end (--state-out): JSON-EXPRESSION is true.
state_is() {
  python3 -c "import json, sys; s = json.load(open(sys.argv[1])); sys.exit(0 if ($1) else 1)" "$work/state.json" ||
    fail "at the end of the run, not: $1"
}
# The laser on over a Transfer bench with the master fringes: the image of the
# master is drawn, which gives the reproduction angle the check needs.
laser_on_ready() {
  click $(place button "Laser OFF")
  set_mark
  expect_ready Transfer
  shoot "$1"
}
