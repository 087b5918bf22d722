#!/usr/bin/env bash
# The window's own texts under real X input: a voice cue shows its caption
# over the scene (no sound card: the dummy audio driver), key ? prints the
# console help and shows the help overlay, and the next key only closes it.
#   window_texts_test.sh BINARY
set -u
binary=$1
. "$(dirname "$0")/trainer_session.sh"
export SDL_AUDIODRIVER=dummy
session_stdin=/dev/null
# Pixels of the scene's lower strip that are dark or near white: the
# caption's band (its translucent black over the video, about 0.14) and its
# letters.
caption_pixels() {
  picture shot
  convert "$work/shot.png" -crop 300x90+0+440 +repage -colorspace gray \
    -fx '(u < 0.2 || u > 0.95) ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:
}

start
before=$(caption_pixels)
click $(place radio "Fresnel Hologram")
expect_debug 'caption "これからフレネルホログラムの光学系を構築していきます" / "Now we will build the optical set-up of a Fresnel hologram\."'
shown=0
caption_shown() { shown=$(caption_pixels); [ "$shown" -gt $((before + 3000)) ]; }
wait_for 3 caption_shown
[ "$shown" -gt $((before + 3000)) ] || fail "no caption over the scene ($before dark/light pixels before, $shown after)"
[ -n "${OPTICORA_DOCS:-}" ] && cp "$work/shot.png" "$OPTICORA_DOCS/dialogs-caption.png"

# Key ?: the console help as before, and the overlay.
key question
expect '^Keys:$'
expect_debug 'help overlay open, '
lines=$(grep -o 'help overlay open, [0-9]*' "$work/debug.log" | grep -o '[0-9]*$')
[ "$lines" -ge 20 ] || fail "the help lists only $lines lines"
sleep 0.5
picture help
[ -n "${OPTICORA_DOCS:-}" ] && cp "$work/help.png" "$OPTICORA_DOCS/dialogs-help.png"
# Any key closes it and does nothing else: a would switch the annotation.
key_here a
expect_debug 'help overlay closed'
sleep 0.5
grep -q 'm_drawAnnotationFlg' "$work/out" && fail "the key that closed the help also acted"
key_here a
expect 'm_drawAnnotationFlg = 0'
echo "window texts ok"
