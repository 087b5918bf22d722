/*
 * Builds the virtual camera's scenes in memory and renders them as scene file text. A scene starts
 * from sceneInit and the shared surroundings, then gets the laser marker, the markers of one
 * layout section, optionally an extra marker, and optionally the keys that swing one of them;
 * sceneText then writes it out under an explanatory comment. The order matters, because the swing
 * looks its marker up among those already added. Loading a section goes through the global element
 * table, so building such a scene replaces what that table held. Failures come back as -1 or false
 * through each caller.
 */
#include "state/layout_scene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guide/bench_parts.h"
#include "markers/marker_table.h"
#include "optics/element_table.h"
#include "optics/reference_layout.h"

// A turning marker must be one the scene already holds, or addTurning refuses it. An added marker
// must be one the section does not place, because a second marker of the same name is refused.
const LayoutSceneFile layoutSceneFiles[LAYOUT_SCENE_FILE_COUNT] = {
    {"Data\\Scenes\\denisyuk.scene", 0, -1, -1, {0, 0, 0},
     "The default scene: a complete Denisyuk bench on a steel breadboard, filmed\n"
     "by the virtual camera from beyond the bench, looking back at the laser from\n"
     "about 65 cm, under a ceiling lamp.\n"},
    {"Data\\Scenes\\fresnel.scene", 1, -1, -1, {0, 0, 0},
     "A complete Fresnel bench on the steel breadboard, filmed like the default\n"
     "scene.\n"},
    {"Data\\Scenes\\transfer.scene", 2, -1, -1, {0, 0, 0},
     "A complete Transfer bench on the steel breadboard, filmed like the default\n"
     "scene: the master hologram on plate 1 and the new plate 2, the master's\n"
     "image drawn up and to the right of them. Its checks need the master fringes\n"
     "(a Fresnel exposure, or key l) and the laser on.\n"},
    {"Data\\Scenes\\denisyuk-mirror-turning.scene", 0, MK_MIRROR_1, -1, {0, 0, 0},
     "The default Denisyuk bench with mirror 1 turning slowly to and fro by 5\n"
     "degrees each way (24 s period): the beam walks off mirror 2 and back.\n"},
    // The meter faces 2 degrees, as the lenses do, away from the 0/360 seam.
    {"Data\\Scenes\\denisyuk-power-meter.scene", 0, -1, MK_POWER_METER, {2, 75, 2},
     "The default Denisyuk bench with the power meter in the laser's beam,\n"
     "between the laser and mirror 1: the meter reads the beam it passes.\n"},
};

namespace {

// Scene names of the markers, in marker-table order.
const char *const SCENE_MARKER_NAMES[MARKER_COUNT] = {
    "switch",     "polmirror",   "powermeter",  "laser",          "splitter",
    "mirror1",    "mirror2",     "plate1",      "object",         "reset",
    "collimator3", "holomode",   "collimator1", "objective1",     "objective2",
    "waveplate1", "waveplate2",  "waveplatedial1", "waveplatedial2", "polarizer",
    "polarizerdial", "mirror3",  "plate2",      "collimator2",    "slab",
};

// Indexed by layout method without a check of its own: addLayoutMarkers turns away a method
// outside 0..2 before any use of it.
const char *const METHOD_NAMES[3] = {"Denisyuk", "Fresnel", "Transfer"};

// The turning marker's swing: degrees each way, and the period in seconds.
const double TURN_SWING = 5.0;
const double TURN_PERIOD = 24.0;

// The bench's surroundings, the same for every layout: the breadboard seen
// obliquely (30 degrees from overhead) from 650 mm, from beyond the bench
// looking back at the laser. From here every model the trainer draws on the
// bench, the laser's body behind its marker included, lies 10 px or more
// inside the frame, every print is 20 px or more across, and the places are
// measured within 2 mm and 1 degree: from in front of the laser, nearer,
// the laser's body was cut by the frame's edge, and from further back the
// heights of the far prints were measured 2 to 7 mm off.
void setBenchSurroundings(Scene *scene)
{
    scene->xsize = 640;
    scene->ysize = 480;
    scene->rate = 30;
    scene->seed = 20091127;
    // Eye to target is (150, -290, -560): about 648 mm long, and its horizontal part of about 326
    // mm against 560 mm of height gives the 30 degrees from overhead.
    const double eye[3] = {10, 430, 560};
    const double target[3] = {160, 140, 0};
    for (int i = 0; i < 3; i++) {
        scene->eye[i] = eye[i];
        scene->target[i] = target[i];
    }
    scene->roll = 0;
    scene->table = SCENE_TABLE_BREADBOARD;
    const unsigned char tableBgr[3] = {174, 170, 168};
    const unsigned char floorBgr[3] = {50, 54, 58};
    for (int i = 0; i < 3; i++) {
        scene->tableColour[i] = tableBgr[i];
        scene->floorColour[i] = floorBgr[i];
    }
    const double area[4] = {-420, -330, 560, 760};
    for (int i = 0; i < 4; i++)
        scene->tableArea[i] = area[i];
    scene->brightness = 1.0;
    scene->gradient = -0.35;
    scene->gradientAngle = 20;
    scene->vignette = 0.22;
    scene->noise = 2.5;
    scene->blur = 0.7;
    scene->ink = 22;
    scene->paper = 232;
    scene->margin = 0.125;
}

// The index reads both the marker table and the scene names unchecked, so it must lie in
// 0..MARKER_COUNT-1. The result is only 0 or -1; a caller that needs the new marker's number takes
// markerNum - 1.
int addMarker(Scene *scene, int index, double x, double y, double angle)
{
    const CObject &entry = gMarkerObjects[index];
    if (sceneAddMarker(scene, SCENE_MARKER_NAMES[index], entry.m_pattName, entry.m_pattWidth, x, y, angle) < 0) {
        std::printf("Layout scene: cannot add marker %s (the scene is full or has one of that name)\n",
                    SCENE_MARKER_NAMES[index]);
        return -1;
    }
    return 0;
}

// To and fro about its place at time 0, then home, in one period that repeats.
int addTurning(Scene *scene, int index)
{
    // The range test comes first, so that a bad index never reads outside the names. It then ends
    // in the same message as a marker missing from the scene.
    const int m = index >= 0 && index < MARKER_COUNT ? sceneFindMarker(scene, SCENE_MARKER_NAMES[index]) : -1;
    if (m < 0) {
        std::printf("Layout scene: the turning marker %d is not on the table\n", index);
        return -1;
    }
    const SceneMarker &marker = scene->marker[m];
    const double x = marker.x, y = marker.y, a = marker.angle;
    // The keys fall at 6, 18 and 24 s. A marker facing 45 degrees turns to 50, then 40, then back
    // to 45, with x and y unchanged. The last key repeats the starting pose, so the timeline
    // starts over without a jump.
    if (sceneAddKey(scene, m, TURN_PERIOD / 4, 1, x, y, a + TURN_SWING) < 0 ||
        sceneAddKey(scene, m, TURN_PERIOD * 3 / 4, 1, x, y, a - TURN_SWING) < 0 ||
        sceneAddKey(scene, m, TURN_PERIOD, 1, x, y, a) < 0) {
        std::printf("Layout scene: no room for the keys of %s\n", SCENE_MARKER_NAMES[index]);
        return -1;
    }
    scene->loop = TURN_PERIOD;
    return 0;
}

}  // namespace

// A failure part way leaves the markers added so far in the scene, so after -1 the scene is not to
// be used.
int addLayoutMarkers(Scene *scene, int method)
{
    if (method < 0 || method > 2) {
        std::printf("Layout scene: no layout section for method %d\n", method);
        return -1;
    }
    loadReferenceLayout(method);
    // The layout's x, y and angles are used unchanged as table places, which holds only with the
    // laser at the origin and unturned. The test is exact: an x of 0.1 already stops the build.
    const OpticalElement &laser = elementTable[MK_LASER];
    if (laser.x != 0.0 || laser.y != 0.0 || laser.angle != 0.0) {
        std::printf("Layout scene: the %s section moves or turns the laser; the layout's frame is the laser "
                    "marker's\n",
                    METHOD_NAMES[method]);
        return -1;
    }
    // The laser needs a call of its own: at the origin it would not count as placed, and the loop
    // starts after it. It also starts the count at 1, so six placed elements return 7.
    if (addMarker(scene, MK_LASER, 0, 0, 0) < 0)
        return -1;
    int added = 1;
    // The element number serves as marker index too, so both tables must keep the same numbering.
    for (int n = MK_LASER + 1; n < ELEMENT_COUNT; n++) {
        if (!isElementPlaced(n))
            continue;
        if (addMarker(scene, n, elementTable[n].x, elementTable[n].y, elementTable[n].angle) < 0)
            return -1;
        added++;
    }
    return added;
}

int makeLayoutScene(const LayoutSceneFile &file, Scene *scene)
{
    sceneInit(scene);
    setBenchSurroundings(scene);
    if (addLayoutMarkers(scene, file.method) < 0)
        return -1;
    // The place is read as x, y, angle in the laser's frame: {2, 75, 2} puts the meter 75 mm along
    // the beam, 2 mm aside and turned by 2 degrees. Adding it before the turning step lets an
    // added marker be the one that turns.
    if (file.addedMarker >= 0 &&
        addMarker(scene, file.addedMarker, file.addedPlace[0], file.addedPlace[1], file.addedPlace[2]) < 0)
        return -1;
    if (file.turningMarker >= 0 && addTurning(scene, file.turningMarker) < 0)
        return -1;
    return 0;
}

const char EMPTY_TABLE_SCENE[] = "Data\\Scenes\\empty-table.scene";

int makeEmptyTableScene(Scene *scene)
{
    sceneInit(scene);
    setBenchSurroundings(scene);
    if (addMarker(scene, MK_LASER, 0, 0, 0) < 0)
        return -1;
    for (int n = 0; n < MARKER_COUNT; n++) {
        if (n == MK_LASER || benchParts[n].symbol == SYMBOL_NONE)
            continue;
        // The key at time 0 takes the part off the table, so the origin passed as its place, which
        // is also the laser's, is not where it lies. The marker just added is the last one, hence
        // markerNum - 1.
        if (addMarker(scene, n, 0, 0, 0) < 0 || sceneAddKey(scene, scene->markerNum - 1, 0, 0, 0, 0, 0) < 0)
            return -1;
    }
    return 0;
}

bool emptyTableSceneText(std::string &text)
{
    static Scene scene;  // 40 kB: kept off the stack
    if (makeEmptyTableScene(&scene) < 0)
        return false;
    const char *comment = "The bench to build from: the default scene's breadboard, camera and light\n"
                          "with only the laser on the table. Every other component lies in the tray\n"
                          "(taken off the table at time 0): put them on with the mouse, following the\n"
                          "reference bench's ghosts (key g).\n"
                          "\n"
                          "Made by tools/make-scenes; run make-scenes rather than editing this file.\n";
    if (!sceneText(scene, comment, text)) {
        std::printf("Layout scene: %s cannot be written as a scene file\n", EMPTY_TABLE_SCENE);
        return false;
    }
    return true;
}

bool layoutSceneText(const LayoutSceneFile &file, std::string &text)
{
    // The scene is shared between calls, so two threads must not run this function at once.
    static Scene scene;  // 40 kB: kept off the stack
    if (makeLayoutScene(file, &scene) < 0)
        return false;
    std::string comment = file.description;
    // The description ends with its own line end, so this one leaves a blank line after it.
    // METHOD_NAMES can be indexed below only because makeLayoutScene has already succeeded, which
    // rules out a method outside 0..2.
    comment += "\n"
               "Made by tools/make-scenes from the ";
    comment += METHOD_NAMES[file.method];
    comment += " section of the reference layout\n"
               "file G:\\HolographyData.ini (Data\\HolographyData.ini): change the layout and\n"
               "run make-scenes rather than editing this file.\n"
               "\n"
               "Table frame: mm, the laser marker at the origin firing along +y, z up;\n"
               "marker angles in degrees, counter-clockwise seen from above, 0 = parallel to\n"
               "the laser marker.\n";
    if (!sceneText(scene, comment.c_str(), text)) {
        std::printf("Layout scene: %s cannot be written as a scene file\n", file.path);
        return false;
    }
    return true;
}
