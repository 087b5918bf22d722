/*
 * Writes a Scene out as scene text, in the statement format that sceneParse reads. sceneText
 * builds the whole text in a local string: header and comment, camera, surroundings, sensor and
 * print values, then the markers and their keys. Markers go before the keys because the parser
 * accepts a key only for a marker it already knows. Small helpers turn numbers, words and colours
 * into text, and a scene the format cannot express makes the function return false.
 */
#include "vcam/scene_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shortest text that reads back as the same double.
std::string numberText(double value)
{
    char buffer[32];
    // 17 significant digits are enough for any double, so the loop ends with an exact text at the
    // latest there. 0.1 is done at 6 digits; 4294967295 fails as 4.29497e+09 and goes on to 10.
    for (int digits = 6; digits <= 17; digits++) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

// A word of a statement, quoted when it holds a blank or '#'; false for a
// word the format cannot hold.
bool wordText(const char *word, std::string &text)
{
    // The format has no escape for a quote: splitWords ends a quoted word at the next one and
    // refuses one inside a bare word.
    if (std::strchr(word, '"'))
        return false;
    const bool quoted = std::strpbrk(word, " \t#") != nullptr;
    text = quoted ? std::string("\"") + word + "\"" : std::string(word);
    return true;
}

// The field followed by blanks up to width (at least one).
std::string padded(const std::string &field, size_t width)
{
    // A field of 8 or more characters in a column of 8 still gets one blank; the columns shift,
    // but the words stay apart.
    return field + std::string(field.size() < width ? width - field.size() : 1, ' ');
}

void appendStatement(std::string &text, const char *keyword, const double *values, int count)
{
    text += keyword;
    for (int i = 0; i < count; i++)
        text += ' ' + numberText(values[i]);
    text += '\n';
}

std::string colourText(const unsigned char bgr[3])
{
    // Stored as B, G, R but written as R G B, the reverse of what colour does when reading.
    return numberText(bgr[2]) + ' ' + numberText(bgr[1]) + ' ' + numberText(bgr[0]);
}

// Marker columns: name, pattern file, side, x, y (then the angle).
const size_t MARKER_COLUMNS[5] = {16, 34, 7, 8, 8};

}  // namespace

bool sceneText(const Scene &scene, const char *comment, std::string &text)
{
    std::string t = "opticora-scene 1\n";
    // comment must not be null; an empty one adds nothing. "a\n\nb" becomes "# a", "#" and "# b",
    // and a newline at the very end adds no further line.
    for (const char *line = comment; *line;) {
        const char *end = std::strchr(line, '\n');
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        t += length > 0 ? "# " : "#";
        t.append(line, length);
        t += '\n';
        line += end ? length + 1 : length;
    }

    std::string word;
    if (!wordText(scene.cparamName, word))
        return false;
    t += "\ncamera-file " + word + '\n';
    const double size[2] = {static_cast<double>(scene.xsize), static_cast<double>(scene.ysize)};
    appendStatement(t, "size", size, 2);
    appendStatement(t, "rate", &scene.rate, 1);
    const double seed = static_cast<double>(scene.seed);
    appendStatement(t, "seed", &seed, 1);

    t += '\n';
    appendStatement(t, "eye", scene.eye, 3);
    appendStatement(t, "look-at", scene.target, 3);
    appendStatement(t, "roll", &scene.roll, 1);

    static const char *const TABLE_KINDS[3] = {"plain", "wood", "breadboard"};
    // The kind indexes TABLE_KINDS, whose order follows SceneTableKind, so a value outside the
    // enum has to be turned away first.
    if (scene.table < SCENE_TABLE_PLAIN || scene.table > SCENE_TABLE_BREADBOARD)
        return false;
    t += std::string("\ntable ") + TABLE_KINDS[scene.table] + ' ' + colourText(scene.tableColour) + '\n';
    appendStatement(t, "table-area", scene.tableArea, 4);
    t += "floor " + colourText(scene.floorColour) + '\n';
    appendStatement(t, "light", &scene.brightness, 1);
    const double gradient[2] = {scene.gradient, scene.gradientAngle};
    appendStatement(t, "light-gradient", gradient, 2);
    appendStatement(t, "vignette", &scene.vignette, 1);
    appendStatement(t, "noise", &scene.noise, 1);
    appendStatement(t, "blur", &scene.blur, 1);
    const double print[2] = {static_cast<double>(scene.ink), static_cast<double>(scene.paper)};
    appendStatement(t, "print", print, 2);
    appendStatement(t, "margin", &scene.margin, 1);

    const char *const headings[5] = {"name", "pattern file", "side", "x", "y"};
    // '#' and six blanks are as wide as "marker " below, which puts the headings over their
    // columns.
    t += "\n#      ";
    for (int i = 0; i < 5; i++)
        t += padded(headings[i], MARKER_COLUMNS[i]);
    t += "angle\n";
    for (int m = 0; m < scene.markerNum; m++) {
        const SceneMarker &marker = scene.marker[m];
        std::string name, pattern;
        // A marker with an image in memory has no pattern file to name, so the format cannot hold
        // it.
        if (marker.design || !wordText(marker.name, name) || !wordText(marker.pattName, pattern))
            return false;
        t += "marker " + padded(name, MARKER_COLUMNS[0]) + padded(pattern, MARKER_COLUMNS[1]) +
             padded(numberText(marker.width), MARKER_COLUMNS[2]) + padded(numberText(marker.x), MARKER_COLUMNS[3]) +
             padded(numberText(marker.y), MARKER_COLUMNS[4]) + numberText(marker.angle) + '\n';
    }

    if (scene.keyNum > 0)
        t += "\n# Timeline: key NAME TIME X Y ANGLE, or key NAME TIME off.\n";
    // Stored order is kept, since the parser wants each marker's times increasing. key.marker is
    // used as an index unchecked; sceneAddKey stores only valid ones.
    for (int k = 0; k < scene.keyNum; k++) {
        const SceneKey &key = scene.key[k];
        wordText(scene.marker[key.marker].name, word);  // checked with its marker above
        t += "key " + word + ' ' + numberText(key.time);
        if (key.onTable)
            t += ' ' + numberText(key.x) + ' ' + numberText(key.y) + ' ' + numberText(key.angle) + '\n';
        else
            t += " off\n";
    }
    // A missing loop statement reads back as 0, the default.
    if (scene.loop != 0.0)
        appendStatement(t, "loop", &scene.loop, 1);
    // Assigned only here, so the caller's text is unchanged when false is returned.
    text = t;
    return true;
}
