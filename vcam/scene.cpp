/*
 * Fills a Scene from scene text or by calls from code, and works out where a marker lies at a
 * given moment. sceneLoad reads the whole file and hands it to sceneParse, which resets the Scene,
 * cuts each line into words and passes them through statement to the handler for that keyword. A
 * Parser travels along with the current line, the error buffer and the lines of earlier
 * definitions, so that fail can name the place. Keys from a file and from code both end in
 * sceneAddKey, which keeps each marker's times increasing; sceneMarkerPlace relies on that order.
 */
#include "vcam/scene.h"

#include "ar/video_problem.h"
#include "platform/paths.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The longest statement, marker, has 7 words. The spare room lets a handler report a few surplus
// values with its own usage text.
const int WORD_MAX = 12;
const int LINE_MAX = 4096;
const double COORD_LIMIT = 100000.0;   // mm: 100 m is off any table
const double ANGLE_LIMIT = 1.0e6;
const double TIME_LIMIT = 1.0e6;

// Statements that may appear once, in the order of the seen[] table.
const char *const gOnceKeywords[] = {"camera-file", "size",  "rate",     "seed",   "eye",  "look-at",
                                     "roll",        "table", "table-area", "floor", "light", "light-gradient",
                                     "vignette",    "noise", "blur",     "print",  "margin", "loop"};
const int ONCE_NUM = sizeof(gOnceKeywords) / sizeof(gOnceKeywords[0]);

struct Parser {
    const char *source;
    int line;
    char *error;
    int errorSize;
    // Lines count from 1, so 0 means the keyword has not been seen yet.
    int seenLine[ONCE_NUM];
    // Runs parallel to Scene::marker: the line that defined the marker of the same index.
    int markerLine[SCENE_MARKER_MAX];
};

// The result is -1 in every case, so callers can write "return fail(...)". The attribute counts p
// as argument 1 and has the compiler check the values from argument 3 on against the format.
int fail(Parser &p, const char *format, ...) __attribute__((format(printf, 2, 3)));
int fail(Parser &p, const char *format, ...)
{
    char problem[512];
    va_list args;
    va_start(args, format);
    vsnprintf(problem, sizeof(problem), format, args);
    va_end(args);
    // With no error buffer the caller gets only the -1. A message too long for errorSize is cut,
    // not overrun.
    if (p.error && p.errorSize > 0)
        snprintf(p.error, p.errorSize, "%s:%d: %s", p.source, p.line, problem);
    return -1;
}

// Splits one line into words; quotes group blanks, '#' outside quotes ends the line.
int splitWords(Parser &p, char *text, char *word[], int *count)
{
    // Words are not copied: each entry points into text, where the closing quote or the character
    // after the word is overwritten with NUL. They are valid only as long as the caller's line
    // buffer.
    int n = 0;
    char *c = text;
    for (;;) {
        while (*c == ' ' || *c == '\t' || *c == '\r') c++;
        if (*c == '\0' || *c == '#') break;
        if (n == WORD_MAX) return fail(p, "too many words (at most %d)", WORD_MAX);
        if (*c == '"') {
            char *end = std::strchr(c + 1, '"');
            if (!end) return fail(p, "unterminated quoted word");
            *end = '\0';
            word[n++] = c + 1;
            c = end + 1;
            // c now stands behind the closing quote: "a b"#note is accepted as one word, "a"b is
            // refused.
            if (*c != '\0' && *c != ' ' && *c != '\t' && *c != '\r' && *c != '#')
                return fail(p, "a quoted word must be followed by a blank");
            continue;
        }
        word[n++] = c;
        while (*c != '\0' && *c != ' ' && *c != '\t' && *c != '\r' && *c != '#') {
            if (*c == '"') return fail(p, "a quote inside a word");
            c++;
        }
        // 12#note gives the word 12: the '#' becomes its terminator and the rest of the line is
        // not looked at.
        if (*c == '#') {
            *c = '\0';
            break;
        }
        if (*c != '\0') *c++ = '\0';
    }
    *count = n;
    return 0;
}

int number(Parser &p, const char *what, const char *word, double low, double high, double *value)
{
    char *end = nullptr;
    double v = std::strtod(word, &end);
    // end == word means no number at the start, a leftover *end means a tail as in "12mm". strtod
    // also accepts "inf" and "nan"; a nan would pass the range test below, since both comparisons
    // are false for it.
    if (end == word || *end != '\0' || !std::isfinite(v)) return fail(p, "%s: \"%s\" is not a number", what, word);
    if (v < low || v > high) return fail(p, "%s: %s is outside %g..%g", what, word, low, high);
    *value = v;
    return 0;
}

int numbers(Parser &p, const char *what, char *word[], int count, double low, double high, double *value)
{
    for (int i = 0; i < count; i++)
        if (number(p, what, word[i], low, high, &value[i]) < 0) return -1;
    return 0;
}

int colour(Parser &p, const char *what, char *word[], unsigned char bgr[3])
{
    double rgb[3];
    if (numbers(p, what, word, 3, 0, 255, rgb) < 0) return -1;
    // Text order is R G B, storage order B G R, so word 0 goes to bgr[2]. Fractions are rounded
    // (127.6 gives 128), and the 0..255 limit above keeps the result within a byte.
    for (int i = 0; i < 3; i++) bgr[2 - i] = static_cast<unsigned char>(std::lround(rgb[i]));
    return 0;
}

int copyText(Parser &p, const char *what, const char *text, char *dest, int size)
{
    if (text[0] == '\0') return fail(p, "%s is empty", what);
    // size includes the terminating NUL: with SCENE_NAME_MAX at 32 the longest name has 31 bytes.
    // This test is what makes the strcpy below fit.
    if (static_cast<int>(std::strlen(text)) >= size) return fail(p, "%s longer than %d bytes", what, size - 1);
    std::strcpy(dest, text);
    return 0;
}

// Holds places given by code to the limits that number applies to places from a file.
bool placeInRange(double x, double y, double angle)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(angle) && std::fabs(x) <= COORD_LIMIT &&
           std::fabs(y) <= COORD_LIMIT && std::fabs(angle) <= ANGLE_LIMIT;
}

// The last matching key wins, which is the latest one because a marker's keys are stored in
// increasing time. Without keys the result is 0, the time of the marker statement; any tells that
// case from a key at 0.
double lastKeyTime(const Scene *scene, int marker, bool *any)
{
    double t = 0.0;
    *any = false;
    for (int i = 0; i < scene->keyNum; i++)
        if (scene->key[i].marker == marker) {
            t = scene->key[i].time;
            *any = true;
        }
    return t;
}

// Keys come after the marker statement (time 0) in increasing time; a first
// key "off" at time 0 has the marker start off the table.
bool keyTimeFits(const Scene *scene, int marker, double t, bool off, double *previous)
{
    bool any;
    *previous = lastKeyTime(scene, marker, &any);
    // For a marker without keys, "key a 0 off" passes and "key a 0 10 20 0" does not. Once the off
    // key at 0 is stored, any is true and the next key needs a time above 0.
    return t > *previous || (!any && off && t == 0.0);
}

int markerStatement(Parser &p, Scene *scene, char *word[], int n)
{
    if (n != 7) return fail(p, "marker needs 6 values (NAME PATTERN WIDTH X Y DEG), got %d", n - 1);
    int existing = sceneFindMarker(scene, word[1]);
    if (existing >= 0)
        return fail(p, "marker \"%s\" defined twice (first on line %d)", word[1], p.markerLine[existing]);
    if (scene->markerNum == SCENE_MARKER_MAX) return fail(p, "more than %d markers", SCENE_MARKER_MAX);
    double v[4];
    // sceneAddMarker applies the same width, position and angle limits separately; change both
    // together.
    if (number(p, "marker width", word[3], 1, 500, &v[0]) < 0) return -1;
    if (numbers(p, "marker position", word + 4, 2, -COORD_LIMIT, COORD_LIMIT, &v[1]) < 0) return -1;
    if (number(p, "marker angle", word[6], -ANGLE_LIMIT, ANGLE_LIMIT, &v[3]) < 0) return -1;
    // The slot behind the last marker is filled first and counted only at the end, so a failing
    // copyText leaves markerNum as it was. The memset also leaves design null, which marks a
    // marker drawn from a pattern file.
    SceneMarker &m = scene->marker[scene->markerNum];
    std::memset(&m, 0, sizeof(m));
    if (copyText(p, "marker name", word[1], m.name, SCENE_NAME_MAX) < 0) return -1;
    if (copyText(p, "pattern path", word[2], m.pattName, SCENE_PATH_MAX) < 0) return -1;
    m.width = v[0];
    m.onTable = 1;
    m.x = v[1];
    m.y = v[2];
    m.angle = v[3];
    p.markerLine[scene->markerNum] = p.line;
    scene->markerNum++;
    return 0;
}

int keyStatement(Parser &p, Scene *scene, char *word[], int n)
{
    bool off = (n == 4 && std::strcmp(word[3], "off") == 0);
    if (!off && n != 6) return fail(p, "key needs NAME TIME X Y DEG or NAME TIME off, got %d values", n - 1);
    int marker = sceneFindMarker(scene, word[1]);
    if (marker < 0)
        return fail(p, "key for unknown marker \"%s\" (define it with a marker statement first)", word[1]);
    if (scene->keyNum == SCENE_KEY_MAX) return fail(p, "more than %d keys", SCENE_KEY_MAX);
    double t = 0.0, v[3] = {0, 0, 0};
    if (number(p, "key time", word[2], 0, TIME_LIMIT, &t) < 0) return -1;
    double previous;
    if (!keyTimeFits(scene, marker, t, off, &previous))
        return fail(p, "key times of \"%s\" must increase: %s is not after %g", word[1], word[2], previous);
    if (!off) {
        if (numbers(p, "key position", word + 3, 2, -COORD_LIMIT, COORD_LIMIT, v) < 0) return -1;
        if (number(p, "key angle", word[5], -ANGLE_LIMIT, ANGLE_LIMIT, &v[2]) < 0) return -1;
    }
    // sceneAddKey gives no message, so its reasons for returning -1 have all been tested above,
    // each with a text. For an off key v is still all 0, which passes its place check.
    return sceneAddKey(scene, marker, t, off ? 0 : 1, v[0], v[1], v[2]);
}

// One statement that may appear only once; word[0] is gOnceKeywords[which].
int onceStatement(Parser &p, Scene *scene, int which, char *word[], int n)
{
    // argCount, usage, gOnceKeywords and the case numbers below share one index, so a new keyword
    // needs an entry at the same position in each. sceneParse also uses 4 and 5 directly for eye
    // and look-at.
    static const int argCount[ONCE_NUM] = {1, 2, 1, 1, 3, 3, 1, 4, 4, 3, 1, 2, 1, 1, 1, 2, 1, 1};
    static const char *const usage[ONCE_NUM] = {
        "PATH", "W H", "FPS", "N", "X Y Z", "X Y Z", "DEG", "KIND R G B", "X0 Y0 X1 Y1", "R G B", "B", "G DEG",
        "V",    "SIGMA", "SIGMA", "INK PAPER", "F", "SECONDS"};
    const char *key = gOnceKeywords[which];
    if (p.seenLine[which] > 0) return fail(p, "\"%s\" given twice (first on line %d)", key, p.seenLine[which]);
    p.seenLine[which] = p.line;
    if (n - 1 != argCount[which])
        return fail(p, "%s needs %d value%s (%s), got %d", key, argCount[which], argCount[which] > 1 ? "s" : "",
                    usage[which], n - 1);
    char **arg = word + 1;
    // Sized for the longest list read into it, the 4 values of table-area.
    double v[4];
    switch (which) {
    case 0: return copyText(p, "camera-file path", arg[0], scene->cparamName, SCENE_PATH_MAX);
    case 1:
        if (numbers(p, key, arg, 2, 16, 4096, v) < 0) return -1;
        // 640.5 is within the range, so only this test stops the casts below from dropping the
        // fraction.
        if (v[0] != std::floor(v[0]) || v[1] != std::floor(v[1])) return fail(p, "size must be whole pixels");
        scene->xsize = static_cast<int>(v[0]);
        scene->ysize = static_cast<int>(v[1]);
        return 0;
    case 2: return number(p, key, arg[0], 0.1, 1000, &scene->rate);
    case 3:
        // The upper limit is 2^32 - 1: a double holds it exactly, and it fits an unsigned long
        // even where that has 32 bits.
        if (number(p, key, arg[0], 0, 4294967295.0, &v[0]) < 0) return -1;
        if (v[0] != std::floor(v[0])) return fail(p, "seed must be a whole number");
        scene->seed = static_cast<unsigned long>(v[0]);
        return 0;
    case 4: return numbers(p, key, arg, 3, -COORD_LIMIT, COORD_LIMIT, scene->eye);
    case 5: return numbers(p, key, arg, 3, -COORD_LIMIT, COORD_LIMIT, scene->target);
    case 6: return number(p, key, arg[0], -360, 360, &scene->roll);
    case 7:
        if (std::strcmp(arg[0], "plain") == 0) scene->table = SCENE_TABLE_PLAIN;
        else if (std::strcmp(arg[0], "wood") == 0) scene->table = SCENE_TABLE_WOOD;
        else if (std::strcmp(arg[0], "breadboard") == 0) scene->table = SCENE_TABLE_BREADBOARD;
        else return fail(p, "table kind \"%s\" is not plain, wood or breadboard", arg[0]);
        return colour(p, "table colour", arg + 1, scene->tableColour);
    case 8:
        if (numbers(p, key, arg, 4, -COORD_LIMIT, COORD_LIMIT, v) < 0) return -1;
        if (!(v[0] < v[2] && v[1] < v[3])) return fail(p, "table-area needs X0 < X1 and Y0 < Y1");
        for (int i = 0; i < 4; i++) scene->tableArea[i] = v[i];
        return 0;
    case 9: return colour(p, "floor colour", arg, scene->floorColour);
    case 10: return number(p, key, arg[0], 0.05, 4, &scene->brightness);
    case 11:
        if (number(p, key, arg[0], -5, 5, &scene->gradient) < 0) return -1;
        return number(p, "light-gradient direction", arg[1], -360, 360, &scene->gradientAngle);
    case 12: return number(p, key, arg[0], 0, 0.9, &scene->vignette);
    case 13: return number(p, key, arg[0], 0, 64, &scene->noise);
    case 14: return number(p, key, arg[0], 0, 5, &scene->blur);
    case 15:
        if (numbers(p, key, arg, 2, 0, 255, v) < 0) return -1;
        if (!(v[0] < v[1])) return fail(p, "print needs INK < PAPER");
        scene->ink = static_cast<int>(std::lround(v[0]));
        scene->paper = static_cast<int>(std::lround(v[1]));
        return 0;
    case 16: return number(p, key, arg[0], 0, 1, &scene->margin);
    case 17: return number(p, key, arg[0], 0, TIME_LIMIT, &scene->loop);
    }
    // Reached only if gOnceKeywords has an entry without a case above.
    return fail(p, "internal: unhandled statement %s", key);
}

int statement(Parser &p, Scene *scene, bool first, char *word[], int n)
{
    // The header is demanded before any keyword is looked up, so a file that opens with "size 640
    // 480" is reported as not being a scene file.
    if (first) {
        if (std::strcmp(word[0], "opticora-scene") != 0)
            return fail(p, "not a scene file: the first statement must be \"opticora-scene 1\"");
        if (n != 2 || std::strcmp(word[1], "1") != 0)
            return fail(p, "unsupported scene format \"%s\" (this program reads \"opticora-scene 1\")",
                        n >= 2 ? word[1] : "");
        return 0;
    }
    if (std::strcmp(word[0], "marker") == 0) return markerStatement(p, scene, word, n);
    if (std::strcmp(word[0], "key") == 0) return keyStatement(p, scene, word, n);
    // The position in the table is passed on as the case number for onceStatement.
    for (int i = 0; i < ONCE_NUM; i++)
        if (std::strcmp(word[0], gOnceKeywords[i]) == 0) return onceStatement(p, scene, i, word, n);
    if (std::strcmp(word[0], "opticora-scene") == 0) return fail(p, "\"opticora-scene\" given twice");
    return fail(p, "unknown statement \"%s\"", word[0]);
}

}  // namespace

void sceneInit(Scene *scene)
{
    // The zeros are the real defaults of the fields not set below: target at the origin, no roll,
    // gradient, vignette, noise or blur, and a loop of 0 for a timeline that does not repeat.
    std::memset(scene, 0, sizeof(*scene));
    std::strcpy(scene->cparamName, SCENE_DEFAULT_CAMERA_FILE);
    scene->xsize = 640;
    scene->ysize = 480;
    scene->rate = 30.0;
    scene->seed = 1;
    scene->eye[2] = 500.0;
    scene->table = SCENE_TABLE_PLAIN;
    scene->tableColour[0] = scene->tableColour[1] = scene->tableColour[2] = 150;
    scene->tableArea[0] = scene->tableArea[1] = -500.0;
    scene->tableArea[2] = scene->tableArea[3] = 500.0;
    scene->floorColour[0] = scene->floorColour[1] = scene->floorColour[2] = 60;
    scene->brightness = 1.0;
    scene->ink = 20;
    scene->paper = 235;
    scene->margin = 0.125;
}

int sceneParse(const char *text, size_t length, const char *sourceName, Scene *scene, char *error, int errorSize)
{
    Parser p;
    std::memset(&p, 0, sizeof(p));
    p.source = sourceName ? sourceName : "scene";
    p.error = error;
    p.errorSize = errorSize;
    // After a success the caller finds an empty message here.
    if (error && errorSize > 0) error[0] = '\0';
    // Statements left out of the text thus keep their defaults, and markers or keys added before
    // the call are lost. After a failure the scene holds what was read up to that point.
    sceneInit(scene);

    char lineText[LINE_MAX + 1];
    bool first = true;
    size_t pos = 0;
    while (pos < length) {
        p.line++;
        size_t end = pos;
        while (end < length && text[end] != '\n') end++;
        size_t size = end - pos;
        // LINE_MAX bytes plus the NUL fill lineText exactly.
        if (size > LINE_MAX) return fail(p, "line longer than %d bytes", LINE_MAX);
        // splitWords stops at a NUL, so one inside the line would silently hide whatever follows
        // it.
        if (std::memchr(text + pos, '\0', size)) return fail(p, "a NUL byte: not a text file");
        std::memcpy(lineText, text + pos, size);
        lineText[size] = '\0';
        // A last line without a newline has end == length; pos then becomes length + 1, which also
        // ends the loop.
        pos = end + 1;

        char *word[WORD_MAX];
        int n = 0;
        if (splitWords(p, lineText, word, &n) < 0) return -1;
        // Blank and comment lines leave first set, so comments may stand above the header.
        if (n == 0) continue;
        if (statement(p, scene, first, word, n) < 0) return -1;
        first = false;
    }
    if (first) {
        p.line = 0;
        return fail(p, "empty: the first statement must be \"opticora-scene 1\"");
    }
    int eyeLine = p.seenLine[4] > p.seenLine[5] ? p.seenLine[4] : p.seenLine[5];
    double d[3] = {scene->target[0] - scene->eye[0], scene->target[1] - scene->eye[1],
                   scene->target[2] - scene->eye[2]};
    // A squared distance under 1e-6 means the points are less than 0.001 mm apart, too close to
    // give a viewing direction.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-6) {
        p.line = eyeLine;
        return fail(p, "eye and look-at are the same point");
    }
    return 0;
}

int sceneLoad(const char *path, Scene *scene)
{
    char error[600];
    // Used for the messages only; openFile gets the path as the caller gave it.
    std::string name = mapPath(path);
    // Binary mode can leave a '\r' before each newline; splitWords treats it as a blank.
    FILE *file = openFile(path, "rb");
    if (!file) {
        videoProblem("Scene file error: %s:0: cannot open the file\n", name.c_str());
        return -1;
    }
    std::string text;
    char buffer[8192];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike. ferror tells them apart and
    // has to be asked before fclose.
    bool readError = ferror(file) != 0;
    fclose(file);
    if (readError) {
        videoProblem("Scene file error: %s:0: read error\n", name.c_str());
        return -1;
    }
    if (sceneParse(text.data(), text.size(), name.c_str(), scene, error, sizeof(error)) < 0) {
        videoProblem("Scene file error: %s\n", error);
        return -1;
    }
    return 0;
}

int sceneFindMarker(const Scene *scene, const char *name)
{
    for (int i = 0; i < scene->markerNum; i++)
        if (std::strcmp(scene->marker[i].name, name) == 0) return i;
    return -1;
}

int sceneAddMarker(Scene *scene, const char *name, const char *pattName, double width, double x, double y,
                   double angle)
{
    if (scene->markerNum == SCENE_MARKER_MAX || !name || !pattName) return -1;
    size_t nameLength = std::strlen(name), pathLength = std::strlen(pattName);
    if (nameLength == 0 || nameLength >= SCENE_NAME_MAX || pathLength == 0 || pathLength >= SCENE_PATH_MAX) return -1;
    if (sceneFindMarker(scene, name) >= 0) return -1;
    // Written as a negated range so that a nan width, for which both comparisons are false, is
    // refused too.
    if (!(width >= 1.0 && width <= 500.0) || !placeInRange(x, y, angle)) return -1;
    SceneMarker &m = scene->marker[scene->markerNum];
    std::memset(&m, 0, sizeof(m));
    std::strcpy(m.name, name);
    std::strcpy(m.pattName, pattName);
    m.width = width;
    m.onTable = 1;
    m.x = x;
    m.y = y;
    m.angle = angle;
    return scene->markerNum++;
}

int sceneAddKey(Scene *scene, int marker, double time, int onTable, double x, double y, double angle)
{
    if (marker < 0 || marker >= scene->markerNum || scene->keyNum == SCENE_KEY_MAX) return -1;
    double previous;
    // A negative time needs no test of its own: keyTimeFits lets through only a time above the
    // previous one, which is at least 0, or 0 itself.
    if (!std::isfinite(time) || !keyTimeFits(scene, marker, time, !onTable, &previous) || time > TIME_LIMIT)
        return -1;
    // Applies to an off key as well: its x, y and angle must be finite and in range although 0 is
    // stored in their place.
    if (!placeInRange(x, y, angle)) return -1;
    SceneKey &k = scene->key[scene->keyNum++];
    k.marker = marker;
    k.time = time;
    k.onTable = onTable ? 1 : 0;
    k.x = onTable ? x : 0.0;
    k.y = onTable ? y : 0.0;
    k.angle = onTable ? angle : 0.0;
    return 0;
}

// x, y and angle are written only when the result is 1; otherwise the caller's values stay as they
// were.
int sceneMarkerPlace(const Scene *scene, int marker, double t, double *x, double *y, double *angle)
{
    if (marker < 0 || marker >= scene->markerNum) return -1;
    if (scene->loop > 0.0) {
        // fmod keeps the sign of t, hence the correction: with a loop of 5, t = 7 gives 2, while t
        // = -1 gives -1 and then 4.
        t = std::fmod(t, scene->loop);
        if (t < 0.0) t += scene->loop;
    }
    // The marker statement is the key at time 0; find the keys around t.
    const SceneMarker &m = scene->marker[marker];
    double t0 = 0.0, x0 = m.x, y0 = m.y, a0 = m.angle;
    int on0 = m.onTable;
    const SceneKey *next = nullptr;
    // Keys of different markers are mixed in the array, but those of one marker are in increasing
    // time, so the first one past t is the next and the search can stop. A key exactly at t counts
    // as reached.
    for (int i = 0; i < scene->keyNum; i++) {
        const SceneKey &k = scene->key[i];
        if (k.marker != marker) continue;
        if (k.time <= t) {
            t0 = k.time;
            x0 = k.x;
            y0 = k.y;
            a0 = k.angle;
            on0 = k.onTable;
        } else {
            next = &k;
            break;
        }
    }
    // A marker that is off stays off until its next key with a place is reached; it does not glide
    // in.
    if (!on0) return 0;
    // If the next key takes the marker off, it rests at its last place until then.
    if (next && next->onTable) {
        // From x = 10 at 2 s to x = 30 at 6 s, t = 3 gives f = 0.25 and x = 15. Angles are not
        // wrapped: 350 to 10 turns back by 340 degrees, while 350 to 370 turns on by 20.
        double f = (t - t0) / (next->time - t0);
        x0 += (next->x - x0) * f;
        y0 += (next->y - y0) * f;
        a0 += (next->angle - a0) * f;
    }
    *x = x0;
    *y = y0;
    *angle = a0;
    return 1;
}
