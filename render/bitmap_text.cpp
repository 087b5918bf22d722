/*
 * Both functions pass a UTF-8 string through one decoder that yields a Latin-1 byte per character,
 * so the measured width counts the same glyphs that are drawn. The decoder moves the pointer
 * itself, and the callers stop at the terminating zero.
 */
#include "render/bitmap_text.h"

#include <GL/freeglut.h>

namespace {

// The next character of text as a Latin-1 byte (0 for one to leave out);
// text moves past it.
unsigned char nextLatin1(const unsigned char *&p)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    unsigned int code = 0;
    int more = 0;
    if ((c & 0xE0) == 0xC0) {
        code = c & 0x1F;
        more = 1;
    } else if ((c & 0xF0) == 0xE0) {
        code = c & 0x0F;
        more = 2;
    } else if ((c & 0xF8) == 0xF0) {
        code = c & 0x07;
        more = 3;
    } else {
        return '?';
    }
    // A byte that is no continuation byte, the terminator included, ends the loop unread, so a
    // cut-off sequence gives '?' and the text is not overrun.
    for (; more > 0 && (*p & 0xC0) == 0x80; more--)
        code = (code << 6) | (*p++ & 0x3F);
    if (more > 0)
        return '?';
    // For example C2 B5 gives (0x02 << 6) | 0x35 = 0xB5, which is returned unchanged.
    if (code >= 0xA0 && code <= 0xFF)
        return static_cast<unsigned char>(code);
    if (code == 0x2014 || code == 0x2013 || code == 0x2212)
        return '-';
    if (code == 0x2026)
        return '~';
    if (code == 0x2713 || code == 0x2717)
        return 0;
    return '?';
}

}  // namespace

void drawBitmapText(void *font, const char *text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        const unsigned char c = nextLatin1(p);
        if (c)
            glutBitmapCharacter(font, c);
    }
}

int bitmapTextWidth(void *font, const char *text)
{
    int width = 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        const unsigned char c = nextLatin1(p);
        if (c)
            width += glutBitmapWidth(font, c);
    }
    return width;
}
