// The reference layout written from the bench on the table.
//
// [SECTION] Samples of the tracked bench
// [SECTION] The bench as it stands
// [SECTION] Editing the section
// [SECTION] Writing the file

#include "platform/format_text.h"
#include "vtable/layout_capture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "vcam/virtual_camera.h"
#include "markers/marker_table.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "platform/encoding.h"
#include "platform/paths.h"
#include "vtable/table_edit.h"

//-----------------------------------------------------------------------------
// [SECTION] Samples of the tracked bench
//-----------------------------------------------------------------------------

namespace {

// A second of frames at up to 60 frames a second, the fastest a webcam gives.
const int SAMPLE_COUNT = 64;
const double AVERAGE_SECONDS = 1.0;  // poses of this last second are averaged into a captured place
const int FIRST_ELEMENT = MK_LASER;  // the layouts hold elements 3..24, from the laser on

// One frame's places, with the time that decides whether the frame is still recent enough to be
// averaged.
struct Sample {
    double seconds;
    LayoutPlaces places;
};
// A ring: gNextSample is the slot written next, and gSampleCount grows to SAMPLE_COUNT and stays
// there. Until the ring is full, the slots in use are 0 to gSampleCount - 1.
Sample gSamples[SAMPLE_COUNT];
int gSampleCount = 0;
int gNextSample = 0;

}  // namespace

// Stores the element table's current poses as one sample. The times passed in should not run
// backwards, since fromTracking takes the last sample written as the newest and measures the age
// of the others from it.
void layoutCaptureFrame(double seconds)
{
    if (opticalModel != 0)
        return;
    Sample &s = gSamples[gNextSample];
    s.seconds = seconds;
    for (int n = 0; n < ELEMENT_COUNT; n++) {
        const OpticalElement &e = elementTable[n];
        // The laser counts as placed in every sample, seen or not, so the samples cannot tell
        // whether it is there; fromTracking asks its marker for that at the end. Elements below
        // the laser are never marked.
        s.places.placed[n] = n >= FIRST_ELEMENT && (n == MK_LASER || isElementPlaced(static_cast<ElementType>(n)));
        const double v[4] = {e.x, e.y, e.z, e.angle};
        for (int k = 0; k < 4; k++)
            s.places.value[n][k] = v[k];
    }
    gNextSample = (gNextSample + 1) % SAMPLE_COUNT;
    if (gSampleCount < SAMPLE_COUNT)
        gSampleCount++;
}

// The old samples stay in memory but are out of reach: readers stop at gSampleCount, and writing
// starts again at slot 0.
void resetLayoutCapture()
{
    gSampleCount = 0;
    gNextSample = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] The bench as it stands
//-----------------------------------------------------------------------------

namespace {

// Fills in the parts lying on the virtual table, relative to the laser, and returns whether the
// laser is among them. Only elements found are written, so places must arrive zeroed. If two parts
// stand for the same element, the later one wins.
bool fromVirtualTable(LayoutPlaces &places)
{
    bool laser = false;
    const Scene *scene = vcamScene();
    for (int i = 0; scene && i < scene->markerNum; i++) {
        const int n = vtablePartElement(i);
        double x, y, angle, rel[3];
        // The order of the tests matters: x, y and angle are used only once vtablePartPlace has
        // returned 1, and rel only once the conversion to the laser's frame has succeeded.
        if (n < FIRST_ELEMENT || vtablePartPlace(i, &x, &y, &angle) != 1 || !vtableInLaserFrame(x, y, angle, rel))
            continue;
        places.placed[n] = true;
        places.value[n][0] = rel[0];
        places.value[n][1] = rel[1];
        places.value[n][2] = 0.0;   // a print lies on the table
        places.value[n][3] = rel[2];
        laser |= n == MK_LASER;
    }
    return laser;
}

// Each element seen in at least half the last second's frames: its mean
// place, its facing as the mean direction (so 179 and -179 give 180).
bool fromTracking(LayoutPlaces &places)
{
    if (gSampleCount == 0)
        return false;
    // The slot before gNextSample; adding SAMPLE_COUNT keeps the index from going negative. With
    // gNextSample 5 it is 68 % 64 = 4, and with 0 it is 63, which is filled because gNextSample
    // returns to 0 only when the ring is full.
    const Sample &newest = gSamples[(gNextSample + SAMPLE_COUNT - 1) % SAMPLE_COUNT];
    int frames = 0;
    int seen[ELEMENT_COUNT] = {};
    double sum[ELEMENT_COUNT][5] = {};
    for (int i = 0; i < gSampleCount; i++) {
        const Sample &s = gSamples[i];
        // Slots are visited in storage order, not by time, so an old one is skipped rather than
        // ending the loop. The newest has age 0 and is always counted.
        if (newest.seconds - s.seconds > AVERAGE_SECONDS)
            continue;
        frames++;
        for (int n = FIRST_ELEMENT; n < ELEMENT_COUNT; n++) {
            if (!s.places.placed[n])
                continue;
            seen[n]++;
            for (int k = 0; k < 3; k++)
                sum[n][k] += s.places.value[n][k];
            // Angles are summed as unit vectors because plain averaging fails at the wrap: 350 and
            // 10 would give 180 instead of 0.
            sum[n][3] += std::cos(s.places.value[n][3] * M_PI / 180.0);
            sum[n][4] += std::sin(s.places.value[n][3] * M_PI / 180.0);
        }
    }
    for (int n = FIRST_ELEMENT; n < ELEMENT_COUNT; n++) {
        // Of 30 recent frames, an element seen in 15 is kept and one seen in 14 is dropped as a
        // passing detection.
        if (2 * seen[n] < frames || seen[n] == 0)
            continue;
        places.placed[n] = true;
        for (int k = 0; k < 3; k++)
            places.value[n][k] = sum[n][k] / seen[n];
        // atan2 needs only the direction of the summed vector, so the sums are not divided by the
        // count. The result lies between -180 and 180 degrees.
        places.value[n][3] = std::atan2(sum[n][4], sum[n][3]) * 180.0 / M_PI;
    }
    return gMarkerObjects[MK_LASER].m_visible != 0;
}

}  // namespace

bool captureBench(LayoutPlaces &places, std::string &why)
{
    // Both sources write only the elements they find, so the rest must already read as not placed.
    std::memset(&places, 0, sizeof places);
    const bool found = vtableActive() ? fromVirtualTable(places) : fromTracking(places);
    if (!found) {
        // Other elements may have been filled in before the laser proved missing; clearing them
        // keeps a caller from using half a bench.
        std::memset(&places, 0, sizeof places);
        why = "the laser is not on the table: the layout's frame is the laser marker's";
        return false;
    }
    // The frame is the laser's own: it lies at the origin by definition.
    for (int k = 0; k < 4; k++)
        places.value[MK_LASER][k] = 0.0;
    places.placed[MK_LASER] = true;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Editing the section
//-----------------------------------------------------------------------------

namespace {

struct Line {
    size_t start, length;   // the line without its ending
    size_t end;             // after its ending
};

// The lines cover the text without gaps, each starting where the one before ends, so copying from
// start to end reproduces the file byte for byte. "ab\r\nc" gives {0, 2, 4} and {4, 1, 5}; an
// empty text gives no lines.
std::vector<Line> splitLines(const std::string &text)
{
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t stop = text.find('\n', at);
        const size_t end = stop == std::string::npos ? text.size() : stop + 1;
        if (stop == std::string::npos)
            stop = text.size();
        size_t length = stop - at;
        if (length > 0 && text[at + length - 1] == '\r')
            length--;
        lines.push_back({at, length, end});
        at = end;
    }
    return lines;
}

// The section named by a header line, "" for any other line.
std::string headerName(const std::string &line)
{
    // A byte order mark before a header on the first line would otherwise hide its '['.
    const bool bom = line.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string t = trimmedText(bom ? line.substr(3) : line, " \t");
    if (t.size() < 2 || t[0] != '[')
        return "";
    const size_t close = t.find(']');
    return close == std::string::npos ? "" : t.substr(1, close - 1);
}

// Shortest of one decimal: 2, -45, 2.3 (a tenth of a millimetre or degree).
std::string valueText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    // A small negative such as -0.04 prints as "-0.0" and is cut to "-0", which is written as
    // plain 0.
    return s == "-0" ? "0" : s;
}

}  // namespace

bool layoutWithSection(const std::string &file, int method, const LayoutPlaces &places, std::string &out,
                       std::string &why)
{
    const char *section = layoutSectionName(method);
    if (!section) {
        why = "no layout section for method " + std::to_string(method);
        return false;
    }
    // Keys are later compared with the file's bytes and inserted among them, so they must be in
    // the same encoding. Pure ASCII is valid UTF-8 as well.
    const bool utf8 = isValidUtf8(file);
    // The key names in the file's encoding.
    std::string keys[ELEMENT_COUNT][4];
    for (int n = FIRST_ELEMENT; n < ELEMENT_COUNT; n++)
        for (int k = 0; k < 4; k++) {
            char key[64];
            layoutKeyName(n, k, key, sizeof key);
            if (utf8)
                keys[n][k] = key;
            else if (!utf8ToCp932(key, keys[n][k])) {
                why = "the key names cannot be written in the file's encoding";
                return false;
            }
        }
    // Only the success of this conversion matters; the converted text is not used, and editing
    // goes on in the original bytes.
    std::string probe;
    if (!utf8 && !cp932ToUtf8(file, probe)) {
        why = "the layout file is neither UTF-8 nor CP932 text";
        return false;
    }

    const std::vector<Line> lines = splitLines(file);
    std::string newline = "\n";
    // The first line decides the ending for added lines: "ab\r\n" spans 4 bytes, more than 2 + 1,
    // so CRLF is used, while "ab\n" spans 3.
    if (!lines.empty() && lines[0].end - lines[0].start > lines[0].length + 1)
        newline = "\r\n";
    int header = -1, stop = static_cast<int>(lines.size());
    for (int i = 0; i < static_cast<int>(lines.size()); i++) {
        const std::string name = headerName(file.substr(lines[i].start, lines[i].length));
        if (name.empty())
            continue;
        // Only the first section of this name is edited, compared without regard to case. Whatever
        // header follows ends it, even one with the same name.
        if (header < 0 && strcasecmp(name.c_str(), section) == 0)
            header = i;
        else if (header >= 0) {
            stop = i;
            break;
        }
    }

    bool written[ELEMENT_COUNT][4] = {};
    std::string text = file.substr(0, header < 0 ? file.size() : lines[header].end);
    if (header < 0) {
        if (!text.empty() && text.back() != '\n')
            text += newline;
        text += "[" + std::string(section) + "]" + newline;
        // With both at the line count, the loops below have nothing to visit: the new section gets
        // its keys from the check after them, and no tail is copied.
        stop = header = static_cast<int>(lines.size());
    }
    int lastKey = header;
    // The search may run on past this line, so the position found must lie before the line's end;
    // npos fails that test too. Placing new keys after the last '=' line keeps them ahead of blank
    // lines that close the section.
    for (int i = header + 1; i < stop; i++)
        if (file.find('=', lines[i].start) < lines[i].start + lines[i].length)
            lastKey = i;
    // Must run only after the section's existing keys have been handled, or it would add keys that
    // are still to come. At lastKey that holds, since no later line of the section contains '='.
    auto missingKeys = [&]() {
        std::string added;
        for (int n = FIRST_ELEMENT; n < ELEMENT_COUNT; n++)
            for (int k = 0; k < 4 && places.placed[n]; k++)
                if (!written[n][k])
                    added += keys[n][k] + "=" + valueText(places.value[n][k]) + newline;
        return added;
    };
    for (int i = header + 1; i < stop; i++) {
        const Line &l = lines[i];
        const std::string line = file.substr(l.start, l.length);
        const size_t equals = line.find('=');
        int element = -1, kind = -1;
        // Commented lines keep element at -1 and are copied as they are, even when they contain a
        // key name. An '=' was found, so line[0] exists.
        if (equals != std::string::npos && line[0] != ';' && line[0] != '#') {
            const std::string key = trimmedText(line.substr(0, equals), " \t");
            for (int n = FIRST_ELEMENT; n < ELEMENT_COUNT && element < 0; n++)
                for (int k = 0; k < 4; k++)
                    if (key == keys[n][k]) {
                        element = n;
                        kind = k;
                    }
        }
        // Lines that match no key are copied unchanged. A key of an element that is not placed
        // falls through both branches and so disappears from the section.
        if (element < 0)
            text += file.substr(l.start, l.end - l.start);
        else if (places.placed[element]) {
            // The text up to the '=' and the line's own ending are kept; everything between them
            // is replaced, so "key = 5" becomes "key =2.3" for a value of 2.3.
            text += line.substr(0, equals + 1) + valueText(places.value[element][kind]) +
                    file.substr(l.start + l.length, l.end - l.start - l.length);
            written[element][kind] = true;
        }
        if (i == lastKey) {
            if (l.end == l.start + l.length)
                text += newline;  // the last line had no ending
            text += missingKeys();
        }
    }
    if (lastKey == header)
        text += missingKeys();
    // From the next header on, the file is copied as one piece, untouched.
    if (stop < static_cast<int>(lines.size()))
        text += file.substr(lines[stop].start);
    out = text;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Writing the file
//-----------------------------------------------------------------------------

bool saveReferenceLayout(int method, std::string &why)
{
    LayoutPlaces places;
    if (!captureBench(places, why))
        return false;
    const std::string path = findPath(referenceLayoutPath);
    std::string before, after;
    if (!readWholeFile(path, before)) {
        why = "cannot read the layout file " + path;
        return false;
    }
    // The new text is complete before anything is written, so an error in the section or the
    // encoding leaves the disk alone.
    if (!layoutWithSection(before, method, places, after, why))
        return false;
    // The copy comes first, so the layout is replaced only once its former content is kept. Each
    // save overwrites the .bak, which therefore goes back one save only.
    if (!replaceWholeFile(path + ".bak", before)) {
        why = "cannot keep the file before as " + path + ".bak; nothing was written";
        return false;
    }
    if (!replaceWholeFile(path, after)) {
        why = "cannot write " + path + " (the file is as it was)";
        return false;
    }
    // On success why carries the path written instead of a reason.
    why = path;
    return true;
}
