#pragma once
// The texts drawn over the scene (the power box, the camera-lost caption,
// the ghosts' labels and hints, the plan inset's texts) in the window's
// language. GLUT's bitmap fonts hold Latin-1 only: while a catalogue is in
// use and the scene overlay is up (panel/scene_overlay.h), a text is handed
// to the overlay at the current raster position and colour, and drawn there
// at the end of the frame in a font with the language's glyphs. In English
// GLUT draws it at once, as it always has.

// Whether the overlay draws the scene's texts: a catalogue is in use and
// gSceneTextWidth is set.
bool sceneTextsTranslated();

// text in the window's language while the overlay draws the scene's texts,
// else as it is: GLUT's fonts have none of a translation's glyphs.
const char *sceneWord(const char *text);

// Draws text (UTF-8) at the current raster position and colour, at the pixel
// size of font (a GLUT_BITMAP_* font). Nothing where the raster position is
// invalid.
void drawSceneText(void *font, const char *text);

// Width in pixels drawSceneText takes.
int sceneTextWidth(void *font, const char *text);

// A text waiting for the overlay, in window pixels, y up as GL counts them.
const int SCENE_TEXT_SIZE = 256;  // bytes, the longest text an overlay queues with room to spare
struct SceneText {
    float x, y;         // left end of the baseline
    float size;         // px
    float colour[4];    // RGBA, 0..1
    char text[SCENE_TEXT_SIZE];
};

// The frame's texts in the order drawn; the overlay draws and clears them
// and their covers.
// Texts beyond the table are dropped.
const int SCENE_TEXT_MAX = 128;  // texts a frame: a label per part and the notices, with room to spare
extern SceneText gSceneTexts[SCENE_TEXT_MAX];
extern int gSceneTextCount;

// An opaque rectangle GL draws over the texts queued before it (the power
// box, the plan inset): they stay hidden under it, as GLUT's would be.
// Window pixels, y up; texts with an index below before lie under it.
struct SceneCover {
    float x0, y0, x1, y1;
    int before;
};
const int SCENE_COVER_MAX = 4;  // the power box and the plan inset, with room to spare
extern SceneCover gSceneCovers[SCENE_COVER_MAX];
extern int gSceneCoverCount;

// Covers the texts queued so far with the rectangle x0..x1, y0..y1 in the
// current viewport's normalised coordinates, while the overlay draws them.
void coverSceneTexts(double x0, double y0, double x1, double y1);

// Set by the overlay that draws them: the width of text at size px in its font.
extern float (*gSceneTextWidth)(const char *text, float size);
