#!/usr/bin/env bash
# A trainee's whole course on the virtual camera, by clicks on the panel and
# the exposure time typed into the window's prompt: Denisyuk bench and
# exposure, the Fresnel bench, method and exposure (the master's fringe file),
# the Transfer bench and method with the laser on (the master's image drawn,
# ready), the Transfer exposure and its results box with the polarisation
# verdict. Then a new run reads the fringe file with key l and the Transfer
# bench is ready again; and a third run takes the course on the reference
# layouts, where the master's image stands in view where the layout puts it.
#   course_test.sh BINARY [SHOT_DIR]
# SHOT_DIR, when given, receives the pictures of each step as course-*.png.
set -u
binary=$1
shots=${2:-}
shot_prefix=course-
. "$(dirname "$0")/trainer_session.sh"
. "$(dirname "$0")/course_steps.sh"
unset OPTICORA_BATCH   # the prompt and the boxes in the window, as a trainee has them

# The mascot's pink in the scene area, left of the panel, also through a beam's
# red: with no object on the bench it is the master's reconstructed image.
mascot_pixels() {
  local panel_x
  read -r panel_x _ <<<"$(rect button Exit)"
  shoot "$1"
  convert "$work/$1.png" -crop "$((panel_x - 8))x480+0+0" +repage \
    -fx '(r>0.55 && r-g>0.2 && b-g>0.04) ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:
}
DRAWN='s["masterFringes"]["reproductionAngle"] == 142 and s["setup"]["readyToExpose"]'

# --- the course in one run, on the benches of the Bench list
OPTICORA_TRAINING_LOG=$work/course.jsonl start --state-out "$work/state.json"
key j   # the set-up report on the console
expect_ready Denisyuk
shoot denisyuk
expose Denisyuk 1

bench Fresnel fresnel.scene
click $(place radio "Fresnel Hologram")
set_mark
expect_ready Fresnel
shoot fresnel
expose Fresnel 1
wait_for 5 test -s "$work/Fringes.txt"
[ "$(wc -l <"$work/Fringes.txt")" -eq 6 ] || fail "Fringes.txt is not six lines"

bench Transfer transfer.scene
click $(place radio "Transfer Hologram")
laser_on_ready transfer-ready
click $(place button "Laser ON")   # the shutter waits for the laser to be off
set_mark
expect_ready Transfer
expose Transfer 1 transfer-results
stop
state_is 's["masterFringes"]["reproductionAngle"] == 142 and s["transferFringes"]["leftDiffractionAngle"] != 0'
# The results box's whole text (the debugger output keeps only its start).
state_is 's["results"].startswith("The photography optical system of Transfer Hologram\n")'
state_is '"\nthe ratio of reproduction light and reference light=1:" in s["results"]'
state_is 's["results"].endswith("\nangle of polarization[OK]")'
# The report of that run draws the benches as they were: the Denisyuk page's
# bench at its exposure is the Denisyuk bench (its mirrors), the Fresnel and
# Transfer pages name the benches switched to.
if [ -n "${OPTICORA_REPORT:-}" ]; then
  "$OPTICORA_REPORT" "$work/course.jsonl" --html -o "$work/course.html" >/dev/null 2>"$work/report.err" ||
    fail "the report of the course: $(cat "$work/report.err")"
  python3 - "$work/course.html" <<'CHECK' || fail "the report does not draw the benches filmed"
import re, sys
html = open(sys.argv[1], encoding="utf-8").read()
sections = {m.group(1): m.group(0) for m in re.finditer(r'<section class="method" data-method="(\d)">.*?</section>', html, re.S)}
denisyuk, fresnel, transfer = sections["0"], sections["1"], sections["2"]
at_exposure = denisyuk.split("Bench at exposure 1", 1)[1]
plan = at_exposure.split("</svg>", 1)[0]
assert 'data-name="mirror 2"' in plan and 'data-name="beam splitter"' not in plan, "no Denisyuk bench at its exposure"
assert "denisyuk.scene" in denisyuk, "the Denisyuk page names no Denisyuk bench"
assert "fresnel.scene" in fresnel, "the Fresnel page names no Fresnel bench"
assert "transfer.scene" in transfer, "the Transfer page names no Transfer bench"
CHECK
fi

# --- a new run: the master from the fringe file
start --state-out "$work/state.json"
key j
bench Transfer transfer.scene
click $(place radio "Transfer Hologram")
set_mark
key l
expect '^leftDiffractionAngle$'
expect '^rightDiffractionAngle$'
laser_on_ready key-l-ready
stop
state_is "$DRAWN"

# --- the reference layouts: the same course on the benches laid out exactly,
# where the master's image stands where the layout puts it, in view
start
key j
key 2
expect '^Load Fresnel Hologram$'
click $(place radio "Fresnel Hologram")
set_mark
expect_ready Fresnel
expose Fresnel 1
key 3
expect '^Load Transfer Hologram$'
click $(place radio "Transfer Hologram")
dark=$(mascot_pixels layout-laser-off)
laser_on_ready layout-transfer
lit=$(mascot_pixels layout-transfer)
[ "$lit" -gt $((dark + 300)) ] || fail "no image of the master drawn: $dark pink pixels before the laser, $lit after"
stop
echo "ok: the course from Denisyuk through Fresnel to Transfer, Transfer from the fringe file, and on the layouts"
