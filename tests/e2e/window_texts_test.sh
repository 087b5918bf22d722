#!/usr/bin/env bash
# The window's own texts under real X input: a voice cue shows its caption
# over the scene (no sound card: the dummy audio driver), key ? prints the
# console help and shows the help overlay, and the next key only closes it.
#   window_texts_test.sh BINARY
set -u
. "$(dirname "$0")/../support/find_window.sh"
binary=$1
src=$(pwd)
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- stdout (last lines)"; tail -30 "$work/out"
  echo "--- stderr"; tail -20 "$work/err"
  exit 1
}

mkdir -p "$work/Data"
for f in "$src"/Data/*; do ln -s "$f" "$work/Data/"; done
ln -s "$src/VedezAvizivoFont_grad.tga" "$work/"

export OPTICORA_DEBUG_LOG=$work/debug.log SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$binary" </dev/null >"$work/out" 2>"$work/err") &
pid=$!
wid=$(find_window $pid '^Opticora$')
[ -n "$wid" ] || fail "no window titled Opticora"

expect_debug() {
  for _ in $(seq 100); do grep -qF -- "$1" "$work/debug.log" 2>/dev/null && return 0; sleep 0.1; done
  fail "expected in the debugger output: $1"
}
expect() {
  for _ in $(seq 100); do grep -qE -- "$1" "$work/out" && return 0; sleep 0.1; done
  fail "expected a line matching: $1"
}
place() {
  local entry
  for _ in $(seq 50); do
    entry=$(grep -F "$1 \"$2\" " "$work/debug.log" 2>/dev/null | tail -1)
    [ -n "$entry" ] && break
    sleep 0.1
  done
  [ -n "$entry" ] || fail "no place for $1 \"$2\""
  sed -E 's/.*at \((-?[0-9]+), (-?[0-9]+)\) size \(([0-9]+), ([0-9]+)\).*/\1 \2 \3 \4/' <<<"$entry" |
    awk '{print $1 + int($3 / 2), $2 + int($4 / 2)}'
}
click() { xdotool mousemove --window "$wid" "$@"; sleep 0.2; xdotool mousedown 1 sleep 0.1 mouseup 1; sleep 0.3; }
# Pixels of the scene's lower strip that are near black or near white: the
# caption's dark band and its letters.
caption_pixels() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop 300x90+0+440 +repage -colorspace gray \
    -fx '(u < 0.12 || u > 0.95) ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:
}

expect 'Operation by a keyboard'
sleep 1
before=$(caption_pixels)
click $(place radio "Fresnel Hologram")
expect_debug 'caption "これからフレネルホログラムの光学系を構築していきます" / "Now we will build the optical set-up of a Fresnel hologram."'
shown=0
for _ in $(seq 30); do
  shown=$(caption_pixels)
  [ "$shown" -gt $((before + 3000)) ] && break
  sleep 0.1
done
[ "$shown" -gt $((before + 3000)) ] || fail "no caption over the scene ($before dark/light pixels before, $shown after)"
[ -n "${OPTICORA_DOCS:-}" ] && cp "$work/shot.png" "$OPTICORA_DOCS/dialogs-caption.png"

# Key ?: the console help as before, and the overlay.
xdotool mousemove --window "$wid" 100 100; sleep 0.2
xdotool key question
expect '^Keys:$'
expect_debug 'help overlay open, '
lines=$(grep -o 'help overlay open, [0-9]*' "$work/debug.log" | grep -o '[0-9]*$')
[ "$lines" -ge 20 ] || fail "the help lists only $lines lines"
sleep 0.5
import -window "$wid" "$work/help.png" 2>/dev/null
[ -n "${OPTICORA_DOCS:-}" ] && cp "$work/help.png" "$OPTICORA_DOCS/dialogs-help.png"
# Any key closes it and does nothing else: a would switch the annotation.
xdotool key a
expect_debug 'help overlay closed'
sleep 0.5
grep -q 'm_drawAnnotationFlg' "$work/out" && fail "the key that closed the help also acted"
xdotool key a
expect 'm_drawAnnotationFlg = 0'
echo "window texts ok"
