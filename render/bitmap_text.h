#pragma once
// UTF-8 texts in GLUT's bitmap fonts, which hold Latin-1 only: characters
// beyond it are drawn as their nearest Latin-1 form ("—" as "-", "✓"/"✗"
// left to the caller's marks), at the current raster position.

// Draws text with font (a GLUT_BITMAP_* font).
void drawBitmapText(void *font, const char *text);

// Width in pixels drawBitmapText would advance.
int bitmapTextWidth(void *font, const char *text);
