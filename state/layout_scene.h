#pragma once
// The reference layouts on the virtual camera's table. The scene files the
// trainer films (Data\Scenes\*.scene) are made from the layout file's sections
// by tools/make-scenes, so the bench filmed and the bench laid out are one.

#include <string>

#include "vcam/scene.h"
#include "vcam/scene_text.h"

// One generated scene file.
struct LayoutSceneFile {
    const char *path;         // backslash form, mapped when opened
    int method;               // layout section: 0 Denisyuk, 1 Fresnel, 2 Transfer
    int turningMarker;        // marker index that turns to and fro, -1 for none
    int addedMarker;          // marker index laid on the bench besides the section, -1 for none
    double addedPlace[3];     // its x, y (mm) and facing angle (degrees)
    const char *description;  // the file's opening comment, lines ending in '\n'
};

const int LAYOUT_SCENE_FILE_COUNT = 5;
extern const LayoutSceneFile layoutSceneFiles[LAYOUT_SCENE_FILE_COUNT];

// Lays the section of method (0..2) on the scene's table: one marker for each
// element 4..24 the section places (x or y non-zero), with the marker table's
// pattern and width, at the layout's x, y and facing angle (z, a height, has no
// place on a flat table), and the laser marker first, at the origin the layout
// frame is built on. Reads the section through loadReferenceLayout, so the
// element table holds it afterwards. The number of markers added, or -1 after
// printing the problem (a method outside 0..2, a laser away from the origin,
// the scene full).
int addLayoutMarkers(Scene *scene, int method);

// The whole scene of one file: the bench's camera, table, light and sensor,
// the section's markers, an added marker and, for a turning marker, its
// timeline. 0 or -1.
int makeLayoutScene(const LayoutSceneFile &file, Scene *scene);

// The bench to build from: the Denisyuk bench's camera, table and light, only
// the laser on the table (at the origin) and every other component of the
// bench (a plan symbol of its own) off it, in the tray.
extern const char EMPTY_TABLE_SCENE[];
int makeEmptyTableScene(Scene *scene);
// Its scene file text. False after printing the problem.
bool emptyTableSceneText(std::string &text);

// makeLayoutScene and sceneText of one file. False after printing the problem.
bool layoutSceneText(const LayoutSceneFile &file, std::string &text);
