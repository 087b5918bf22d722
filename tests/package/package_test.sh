#!/usr/bin/env bash
# The Debian package, not the build: CPack makes it from the build tree, its
# contents and fields are checked, it is unpacked into a scratch root and the
# unpacked programs run from an empty working directory with a clean
# environment (no source or build tree in reach), the trainer also through
# the course in its window; lintian finds no errors.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || fail "cpack"
deb=$(ls "$work"/out/opticora_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no .deb made"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/opticora /usr/bin/opticora-eval /usr/bin/ar-detect /usr/bin/calibrate \
    /usr/bin/record-scene /usr/bin/make-markers /usr/bin/opticora-classroom \
    /usr/share/opticora/Data/Web/index.html /usr/share/opticora/Data/Web/classroom.html \
    /usr/share/opticora/Data/HolographyData.ini /usr/share/opticora/VedezAvizivoFont_grad.tga \
    /usr/share/opticora/Data/_WDM_camera/WDM_camera_flipV_WebcamPro9000.xml \
    /usr/share/opticora/Data/Scenes/denisyuk.scene /usr/share/opticora/Data/Sound \
    /usr/share/applications/opticora.desktop /usr/share/icons/hicolor/48x48/apps/opticora.png \
    /usr/share/icons/hicolor/256x256/apps/opticora.png /usr/share/doc/opticora/copyright \
    /usr/share/doc/opticora/changelog.gz /usr/share/man/man1/opticora.1.gz \
    /usr/share/man/man1/opticora-eval.1.gz /usr/share/man/man1/ar-detect.1.gz \
    /usr/share/man/man1/opticora-classroom.1.gz; do
  grep -qx "$path/\?" "$work/contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libopencv-core libglut libsdl-mixer1.2 fonts-dejavu-core fonts-ipafont-gothic; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$("$build/app/opticora" --version 2>/dev/null | awk '{print $NF}')" ] ||
  fail "package version differs from --version"

root="$work/root" home="$work/home"
mkdir -p "$root" "$home"
dpkg -x "$deb" "$root" || fail "dpkg -x"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q '^\.TH' || fail "$page is no manual page"
  program=$(basename "$page" .1.gz)
  name=$(zcat "$page" | sed -n '/^\.SH NAME/{n;p}')
  [ "$name" != "$program \\- $program" ] && [ -n "${name#*\\- }" ] || fail "$page: NAME says only \"$name\""
  zcat "$page" | grep -q '^\.SH "SEE ALSO"' || fail "$page has no SEE ALSO"
done
trainer_page=$(zcat "$root/usr/share/man/man1/opticora.1.gz")
for part in '^\.SS "Keys and mouse:"' '^\.SH FILES' '^\.SH ENVIRONMENT' 'Fringes\\&\.txt\|Fringes\.txt' 'OPTICORA_VIDEO'; do
  grep -q "$part" <<<"$trainer_page" || fail "the trainer's manual page lacks $part"
done
grep -qx 'Exec=opticora' "$root/usr/share/applications/opticora.desktop" || fail "launcher Exec"

# A user's session: an empty home as the working directory, nothing of ours
# in the environment.
# Its state folder (training logs) lies outside the working directory.
clean=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_STATE_HOME="$work/state" DISPLAY="${DISPLAY:-}"
       XAUTHORITY="${XAUTHORITY:-}" SDL_AUDIODRIVER=dummy OPTICORA_BATCH=1)
cd "$home"
timeout 120 "${clean[@]}" "$root/usr/bin/opticora" --frames 30 --state-out "$home/state.json" \
  >"$work/trainer.log" 2>&1 || fail "the unpacked trainer failed"
grep -q '"markers":\[' "$home/state.json" || fail "no state written"
grep -q '"visible":1' "$home/state.json" || fail "the virtual camera showed no marker"
grep -q '^\[Error' "$work/trainer.log" && fail "the trainer reported an error"
ls "$work"/state/opticora/training/*.jsonl >/dev/null 2>&1 || fail "the trainer wrote no training log"

"${clean[@]}" "$root/usr/bin/opticora-eval" --method=1 --frames 1 >"$work/eval.out" 2>"$work/eval.log" ||
  fail "the unpacked opticora-eval failed"
(cd "$source" && env SDL_AUDIODRIVER=dummy "$build/tools/opticora-eval/opticora-eval" --method=1 --frames 1) \
  >"$work/eval.want" 2>/dev/null
cmp -s "$work/eval.out" "$work/eval.want" || fail "opticora-eval from the package reports otherwise than from the tree"
[ -s "$work/eval.log" ] && fail "opticora-eval warned: $(cat "$work/eval.log")"

"${clean[@]}" "$root/usr/bin/ar-detect" --json "$root/usr/share/opticora/Data/Markers/03_Laser.png" \
  >"$work/detect.out" 2>"$work/detect.log" || fail "the unpacked ar-detect failed"
grep -q '^\[{"id":3,' "$work/detect.out" || fail "ar-detect did not find marker 3: $(cat "$work/detect.out")"
# The classroom finds its page in the install's data folder.
"${clean[@]}" "$root/usr/bin/opticora-classroom" --station 'bench=http://127.0.0.1:1/' --port 0 \
  >"$work/classroom.out" 2>"$work/classroom.log" &
classroom=$!
page=
for _ in $(seq 50); do
  url=$(sed -n 's/^Classroom view: //p' "$work/classroom.out")
  [ -n "$url" ] && page=$(curl -sf --max-time 5 "$url") && break
  sleep 0.1
done
kill $classroom; wait $classroom
grep -q '<title>Opticora classroom</title>' <<<"$page" || fail "the unpacked classroom serves no page: $(cat "$work/classroom.log")"
[ -z "$(ls -A "$home" | grep -v state.json)" ] || fail "files left in the working directory: $(ls -A "$home")"

bash "$source/tests/package/package_course.sh" "$root" "$source" >"$work/course.log" 2>&1 ||
  fail "the course from the package: $(cat "$work/course.log")"

lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
grep '^E:' "$work/lintian.log" && fail "lintian errors"
grep '^W:' "$work/lintian.log"
echo "ok: $(basename "$deb"), $(wc -l <"$work/contents") entries, lintian: $(grep -c '^W:' "$work/lintian.log") warnings"
