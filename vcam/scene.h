#pragma once
// What the virtual camera films: the camera's place, the table, the light,
// the sensor's noise and blur, and the printed markers lying on the table with
// a timeline of how they move. A scene comes from a scene file (format below)
// or is built in code: a caller outside ar/ that knows the marker table turns a
// reference layout into placements with sceneAddMarker.
//
// Table frame = the laser marker's frame: millimetres, the laser at the origin,
// its beam along +y, z up from the table. An angle turns a marker about z,
// counter-clockwise seen from above: 0 lies parallel to the laser marker
// (pattern top towards +y), 90 has the pattern top towards -x.
//
// Scene file: UTF-8 text, one statement per line, words separated by blanks,
// a word in double quotes may hold blanks, '#' starts a comment. The first
// statement is "opticora-scene 1". Every other statement is optional, may come
// in any order and, except marker and key, at most once:
//   camera-file PATH         camera parameter file (ARToolKit 2.x format) whose
//                            lens the picture is taken through; resized to the
//                            frame size. Default the trainer's own file.
//   size W H                 frame size in pixels (16..4096), default 640 480
//   rate FPS                 frames per second of the timeline (0.1..1000), default 30
//   seed N                   noise and table texture seed (0..4294967295), default 1
//   eye X Y Z                camera centre in the table frame, mm
//   look-at X Y Z            point the optical axis goes through, mm
//   roll DEG                 turn of the camera about its axis, default 0
//   table KIND R G B         KIND plain, wood or breadboard; colour 0..255
//   table-area X0 Y0 X1 Y1   extent of the table top, mm (X0 < X1, Y0 < Y1)
//   floor R G B              seen beyond the table's edge
//   light B                  overall brightness gain (0.05..4), default 1
//   light-gradient G DEG     brightness changes by the fraction G per metre
//                            along direction DEG (same angle sense), -5..5
//   vignette V               corners darkened by the fraction V (0..0.9)
//   noise SIGMA              sensor noise, grey levels (0..64), default 0
//   blur SIGMA               lens blur, pixels (0..5), default 0
//   print INK PAPER          grey levels of the black ink and the paper, INK < PAPER
//   margin F                 white paper around each black square, as a fraction
//                            of its side (0..1), default 0.125
//   loop SECONDS             the timeline repeats with this period (0 = never)
//   marker NAME PATTERN WIDTH X Y DEG
//                            a printed marker: its pattern file, the outer side
//                            of its black square in mm (1..500), its place at time 0
//   key NAME TIME X Y DEG    the marker is at this place at TIME seconds; between two
//                            keys it moves and turns linearly, after the last it stays
//   key NAME TIME off        the marker is taken off the table at TIME (until a
//                            later key with a place); as the marker's first key
//                            TIME may be 0: it starts off the table
// Keys of one marker come in increasing time, after its marker statement.

#include <cstddef>

#define SCENE_MARKER_MAX 64
#define SCENE_KEY_MAX 512
#define SCENE_NAME_MAX 32
#define SCENE_PATH_MAX 256

// Path the trainer's camera parameter file lives at (the default camera-file).
#define SCENE_DEFAULT_CAMERA_FILE "Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat"

enum SceneTableKind { SCENE_TABLE_PLAIN = 0, SCENE_TABLE_WOOD = 1, SCENE_TABLE_BREADBOARD = 2 };

struct SceneMarker {
    char name[SCENE_NAME_MAX];
    // The design: a pattern file (its orientation-0 block is the upright interior,
    // the black border of 25 % of the side is added) ...
    char pattName[SCENE_PATH_MAX];
    // ... or, when design is set, a grey image (designSize x designSize bytes,
    // top row first) of the whole black square, border included, e.g. a marker
    // of another toolkit. The caller still owns those bytes and keeps them alive
    // while the virtual camera is open.
    const unsigned char *design;
    int designSize;
    double width;            // outer side of the black square, mm
    int onTable;             // at time 0: 1 on the table, 0 not
    double x, y, angle;      // place at time 0: mm, mm, degrees
};

struct SceneKey {
    int marker;              // index into Scene::marker
    double time;             // seconds
    int onTable;             // 0: taken off the table at this time
    double x, y, angle;
};

struct Scene {
    // camera
    char cparamName[SCENE_PATH_MAX];
    int xsize, ysize;
    double rate;
    unsigned long seed;
    double eye[3], target[3], roll;
    // surroundings and light
    int table;                       // SceneTableKind
    unsigned char tableColour[3];    // B, G, R
    double tableArea[4];             // x0, y0, x1, y1
    unsigned char floorColour[3];    // B, G, R
    double brightness, gradient, gradientAngle, vignette;
    // sensor
    double noise, blur;
    // print
    int ink, paper;
    double margin;
    // markers and their timeline
    double loop;
    int markerNum;
    SceneMarker marker[SCENE_MARKER_MAX];
    int keyNum;
    SceneKey key[SCENE_KEY_MAX];
};

// Every field at its default: a plain grey table seen straight from above from
// 500 mm, no markers.
void sceneInit(Scene *scene);

// Reads a scene file (path mapped like every data path). 0, or -1 after printing
// "Scene file error: <path>:<line>: <problem>" (line 0 for a file-wide problem).
int sceneLoad(const char *path, Scene *scene);

// The same from text in memory; the problem goes to error (never printed).
// sourceName is only used in the message.
int sceneParse(const char *text, size_t length, const char *sourceName, Scene *scene, char *error, int errorSize);

// Adds a marker with a pattern file design, lying on the table at (x, y, angle).
// Returns its index, or -1 when the scene is full or an argument is out of range
// (a name already used, an empty name or path, a width outside 1..500 mm).
int sceneAddMarker(Scene *scene, const char *name, const char *pattName, double width, double x, double y,
                   double angle);

// Appends a key for marker (times of one marker must increase; a first key
// off the table may be at time 0). 0 or -1.
int sceneAddKey(Scene *scene, int marker, double time, int onTable, double x, double y, double angle);

// Index of the marker of that name, or -1.
int sceneFindMarker(const Scene *scene, const char *name);

// Where marker lies at time t (seconds, the loop applied): 1 and the place when
// it is on the table, 0 when it is off, -1 for a bad index.
int sceneMarkerPlace(const Scene *scene, int marker, double t, double *x, double *y, double *angle);
