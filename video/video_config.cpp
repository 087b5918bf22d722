// The video configuration: the XML reader, its settings, OPTICORA_VIDEO.
//
// [SECTION] Settings and the XML reader
// [SECTION] Setting values
// [SECTION] Parse, override, read

#include "video/video_config.h"

#include "ar/video_problem.h"
#include "video/camera_format.h"
#include "platform/paths.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// [SECTION] Settings and the XML reader

namespace {

// Turns a small XML text, plus an optional environment override, into an ARVideoConfig.
// arVideoConfigRead fills in defaults, parses an inline text or a file, then applies
// OPTICORA_VIDEO on top, so the override wins over the text. The parser is one pass of a cursor
// (Reader) through tag and text helpers. Each setting is checked and stored as soon as it is read,
// and combinations are judged by checkWhole at the end. Errors travel as -1 with a message in the
// caller's buffer; only arVideoConfigRead prints them.
const char *const gSettingNames[] = {"source", "scene", "device", "file",  "width",
                                     "height", "rate",  "paced",  "flipV", "format"};
const int SETTING_NUM = sizeof(gSettingNames) / sizeof(gSettingNames[0]);
// Shown in the message for an unknown setting. It is written out by hand, so a new name in the
// table above has to be added here too.
const char *const SETTING_LIST = "source, scene, device, file, width, height, rate, paced, flipV, format";

// A cursor over the XML text that knows its line.
struct Reader {
    // Borrowed from the caller and bounded by length, not by a closing NUL. Helpers keep pos <=
    // length, which startsWith relies on.
    const char *text;
    size_t length, pos;
    // Counts from 1 and follows the newlines that advance passes. fail prints it, so code that
    // moves pos directly must not step over a newline.
    int line;
    const char *source;
    // May be null, or errorSize 0, when the caller wants only the result code.
    char *error;
    int errorSize;
};

// The attribute lets the compiler check the arguments against the format: parameter 2 is the
// format, the values start at 3.
int fail(Reader &r, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Writes "source:line: problem" and returns -1, so a helper can report and leave in one statement.
// The line is the cursor's current one; callers that want another line set r.line first.
int fail(Reader &r, const char *format, ...)
{
    // A longer problem is cut to fit, for instance when it quotes a very long value.
    char problem[400];
    va_list args;
    va_start(args, format);
    vsnprintf(problem, sizeof(problem), format, args);
    va_end(args);
    if (r.error && r.errorSize > 0) snprintf(r.error, r.errorSize, "%s:%d: %s", r.source, r.line, problem);
    return -1;
}

bool atEnd(const Reader &r)
{
    return r.pos >= r.length;
}

bool startsWith(const Reader &r, const char *s)
{
    size_t n = std::strlen(s);
    // The subtraction is unsigned: with pos past length it would wrap to a huge number and memcmp
    // would read beyond the text. The length test comes first so that a short remainder is simply
    // no match.
    return r.length - r.pos >= n && std::memcmp(r.text + r.pos, s, n) == 0;
}

void advance(Reader &r, size_t n)
{
    // Stops at the end of the text even when n is larger, which keeps pos <= length.
    for (size_t i = 0; i < n && r.pos < r.length; i++)
        if (r.text[r.pos++] == '\n') r.line++;
}

void skipBlanks(Reader &r)
{
    while (!atEnd(r) && (r.text[r.pos] == ' ' || r.text[r.pos] == '\t' || r.text[r.pos] == '\r' ||
                         r.text[r.pos] == '\n'))
        advance(r, 1);
}

// Skips blanks and comments.
int skipMisc(Reader &r)
{
    // Blanks and comments may alternate, so the loop ends only when what follows the blanks is not
    // a comment.
    for (;;) {
        skipBlanks(r);
        if (!startsWith(r, "<!--")) return 0;
        int opened = r.line;
        advance(r, 4);
        while (!atEnd(r) && !startsWith(r, "-->")) advance(r, 1);
        if (atEnd(r)) {
            // The search has run to the end of the text; the message should name the line where
            // the comment began.
            r.line = opened;
            return fail(r, "comment not closed (\"-->\" missing)");
        }
        advance(r, 3);
    }
}

bool nameChar(char c)
{
    // None of these is a newline, so openTag can step over a name without counting lines.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

// Reads "<name>" (or "<name/>"); *empty tells the second form.
int openTag(Reader &r, std::string &name, bool *empty)
{
    if (atEnd(r) || r.text[r.pos] != '<') return fail(r, "expected a tag such as <video>");
    advance(r, 1);
    name.clear();
    while (!atEnd(r) && nameChar(r.text[r.pos])) name += r.text[r.pos++];
    if (name.empty()) return fail(r, "a tag without a name");
    skipBlanks(r);
    *empty = false;
    if (startsWith(r, "/>")) {
        *empty = true;
        advance(r, 2);
        return 0;
    }
    if (startsWith(r, ">")) {
        advance(r, 1);
        return 0;
    }
    // A name character after the blanks means something like <width unit="px">, which gets its own
    // message because settings take no attributes.
    if (!atEnd(r) && nameChar(r.text[r.pos]))
        return fail(r, "<%s> has an attribute; settings are written as <name>value</name>", name.c_str());
    return fail(r, "<%s> is not closed with \">\"", name.c_str());
}

int closeTag(Reader &r, const std::string &name)
{
    std::string expected = "</" + name;
    // The character after the name is checked too: with name "video", "</video2>" starts with
    // "</video" but must not pass as its end.
    if (!startsWith(r, expected.c_str()) || (r.pos + expected.size() < r.length &&
                                             nameChar(r.text[r.pos + expected.size()])))
        return fail(r, "expected </%s>", name.c_str());
    advance(r, expected.size());
    skipBlanks(r);
    if (!startsWith(r, ">")) return fail(r, "</%s is not closed with \">\"", name.c_str());
    advance(r, 1);
    return 0;
}

// Text up to the next '<', entities replaced, blanks around it trimmed.
int textContent(Reader &r, const std::string &name, std::string &value)
{
    value.clear();
    while (!atEnd(r) && r.text[r.pos] != '<') {
        char c = r.text[r.pos];
        // Values are later handled as C strings, where a NUL would silently cut off the rest.
        if (c == '\0') return fail(r, "a NUL byte in <%s>", name.c_str());
        if (c == '&') {
            // Each entity is replaced once and the result is not read again: "&amp;lt;" gives "&"
            // and then the plain characters "lt;", so the value is "&lt;".
            static const char *const entity[5][2] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
            int k = 0;
            while (k < 5 && !startsWith(r, entity[k][0])) k++;
            if (k == 5) return fail(r, "unknown entity in <%s> (write & as &amp;)", name.c_str());
            value += entity[k][1];
            advance(r, std::strlen(entity[k][0]));
            continue;
        }
        value += c;
        advance(r, 1);
    }
    size_t first = value.find_first_not_of(" \t\r\n");
    size_t last = value.find_last_not_of(" \t\r\n");
    // A value of blanks only becomes empty. Blanks inside the value stay, so a path may contain
    // spaces.
    value = (first == std::string::npos) ? std::string() : value.substr(first, last - first + 1);
    return 0;
}

// [SECTION] Setting values

int pathSetting(Reader &r, const char *name, const std::string &value, char *dest)
{
    if (value.empty()) return fail(r, "<%s> is empty", name);
    // A length equal to the limit is refused as well, since strcpy needs one more byte for the
    // NUL. dest must hold AR_VIDEO_PATH_MAX bytes.
    if (value.size() >= AR_VIDEO_PATH_MAX) return fail(r, "<%s> longer than %d bytes", name, AR_VIDEO_PATH_MAX - 1);
    std::strcpy(dest, value.c_str());
    return 0;
}

// Accepts a value only if strtod uses all of it: "640px" stops at "p" and is refused. *out is
// written only on success; low and high are themselves allowed.
int numberSetting(Reader &r, const char *name, const std::string &value, double low, double high, bool whole,
                  double *out)
{
    char *end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    // strtod also reads "inf" and "nan", and isfinite turns them away. NaN has to go here because
    // it would pass the range comparison below.
    if (value.empty() || *end != '\0' || !std::isfinite(v))
        return fail(r, "<%s>: \"%s\" is not a number", name, value.c_str());
    if (whole && v != std::floor(v)) return fail(r, "<%s>: \"%s\" is not a whole number", name, value.c_str());
    if (v < low || v > high) return fail(r, "<%s>: %s is outside %g..%g", name, value.c_str(), low, high);
    *out = v;
    return 0;
}

// which is the index into gSettingNames, so the case numbers follow the order of that table.
// Moving a name there without moving its case would store values in the wrong field.
int setting(Reader &r, int which, const std::string &value, ARVideoConfig *c)
{
    const char *name = gSettingNames[which];
    double v = 0;
    switch (which) {
    case 0:
        if (value == "synthetic") c->source = AR_VIDEO_SYNTHETIC;
        else if (value == "camera") c->source = AR_VIDEO_CAMERA;
        else if (value == "file") c->source = AR_VIDEO_FILE;
        else return fail(r, "<source>: \"%s\" is not synthetic, camera or file", value.c_str());
        return 0;
    case 1: return pathSetting(r, name, value, c->scene);
    case 2: return pathSetting(r, name, value, c->device);
    case 3: return pathSetting(r, name, value, c->file);
    case 4:
    case 5:
        // whole is set, so the cast to int below loses nothing. "640.0" is accepted, "640.5" is
        // not.
        if (numberSetting(r, name, value, 16, 4096, true, &v) < 0) return -1;
        (which == 4 ? c->width : c->height) = static_cast<int>(v);
        return 0;
    case 6: return numberSetting(r, name, value, 0.1, 1000, false, &c->rate);
    case 7:
    case 8:
        if (value != "0" && value != "1") return fail(r, "<%s> must be 0 or 1, not \"%s\"", name, value.c_str());
        (which == 7 ? c->paced : c->flipV) = value == "1";
        return 0;
    case 9:
        c->format = arCameraFormatCode(value.c_str());
        if (!c->format)
            return fail(r, "<format>: \"%s\" is not a pixel format (MJPEG, YUYV, NV12, ...: four letters or digits)",
                        value.c_str());
        return 0;
    }
    // Reached when the table has a name without a case here.
    return fail(r, "internal: unhandled setting <%s>", name);
}

// Accepts a path with something after "/dev/", or one or two digits: "0" and "12" pass, "100", ""
// and "/dev/" do not.
bool deviceOk(const char *device)
{
    if (std::strncmp(device, "/dev/", 5) == 0) return device[5] != '\0';
    if (device[0] == '\0' || std::strlen(device) > 2) return false;
    for (const char *c = device; *c; c++)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// Settings that only make sense together.
int checkWhole(const ARVideoConfig *c, const char *origin, char *error, int errorSize)
{
    // One problem is reported, the first that applies. The file and device checks look only at the
    // chosen source, so an unused device setting is not judged here.
    const char *problem = nullptr;
    // 0 stands for a size that was not given, since numberSetting lets nothing below 16 through.
    if ((c->width == 0) != (c->height == 0)) problem = "give both <width> and <height>, or neither";
    else if (c->source == AR_VIDEO_FILE && c->file[0] == '\0') problem = "source is file but no <file> is given";
    else if (c->source == AR_VIDEO_FILE && !arVideoSequenceNameOk(c->file))
        problem = "an image sequence name holds exactly one %d or %0Nd (such as frame_%04d.png) and no other %";
    else if (c->source == AR_VIDEO_CAMERA && !deviceOk(c->device))
        problem = "a camera device is an index 0..99 or a /dev/ path";
    if (!problem) return 0;
    if (error && errorSize > 0) snprintf(error, errorSize, "%s: %s", origin, problem);
    return -1;
}

}  // namespace

// [SECTION] Parse, override, read

bool arVideoSequenceNameOk(const char *name)
{
    // Allows no placeholder (a plain file name) or one. In "frame_%04d.png" d skips "04" and lands
    // on "d". "%4d", "%s" and "%%" are refused, and so is a name with two placeholders.
    int placeholders = 0;
    for (const char *c = std::strchr(name, '%'); c; c = std::strchr(c + 1, '%')) {
        const char *d = c + 1;
        if (*d == '0' && d[1] >= '1' && d[1] <= '9') d += 2;
        if (*d != 'd') return false;
        placeholders++;
        c = d;
    }
    return placeholders <= 1;
}

void arVideoConfigInit(ARVideoConfig *config)
{
    // Zero means "not given" for width, height, rate and format; a camera opened without a size
    // keeps that of its first frame.
    std::memset(config, 0, sizeof(*config));
    config->source = AR_VIDEO_SYNTHETIC;
    std::strcpy(config->scene, AR_VIDEO_DEFAULT_SCENE);
    std::strcpy(config->device, "0");
    config->paced = 1;
}

// Starts from the defaults, so settings missing in the text keep them. Values go straight into
// config: after -1 it may hold the settings read before the error and should not be used.
int arVideoConfigParse(const char *text, size_t length, const char *sourceName, ARVideoConfig *config, char *error,
                       int errorSize)
{
    Reader r = {text, length, 0, 1, sourceName ? sourceName : "video configuration", error, errorSize};
    if (error && errorSize > 0) error[0] = '\0';
    arVideoConfigInit(config);
    // A UTF-8 byte order mark, which some editors put in front of the text.
    if (startsWith(r, "\xEF\xBB\xBF")) advance(r, 3);
    if (startsWith(r, "<?xml")) {
        while (!atEnd(r) && !startsWith(r, "?>")) advance(r, 1);
        if (atEnd(r)) return fail(r, "the <?xml declaration is not closed with \"?>\"");
        advance(r, 2);
    }
    if (skipMisc(r) < 0) return -1;
    if (atEnd(r)) return fail(r, "no <video> element");
    std::string name;
    bool empty;
    if (openTag(r, name, &empty) < 0) return -1;
    if (name != "video") return fail(r, "the outer element is <%s>, not <video>", name.c_str());
    // The line of each setting's first use; 0 can mean "not seen" because lines count from 1.
    int seenLine[SETTING_NUM] = {0};
    // <video/> skips the loop and leaves every setting at its default.
    while (!empty) {
        if (skipMisc(r) < 0) return -1;
        if (atEnd(r)) return fail(r, "</video> missing");
        if (startsWith(r, "</")) {
            if (closeTag(r, "video") < 0) return -1;
            break;
        }
        if (r.text[r.pos] != '<') return fail(r, "text outside a setting; settings are written as <name>value</name>");
        int line = r.line;
        std::string child, value;
        bool childEmpty;
        if (openTag(r, child, &childEmpty) < 0) return -1;
        int which = 0;
        while (which < SETTING_NUM && child != gSettingNames[which]) which++;
        if (which == SETTING_NUM) return fail(r, "unknown setting <%s> (known: %s)", child.c_str(), SETTING_LIST);
        if (seenLine[which]) return fail(r, "<%s> given twice (first on line %d)", child.c_str(), seenLine[which]);
        seenLine[which] = line;
        // <name/> leaves value empty, which setting then judges like <name></name>.
        if (!childEmpty) {
            if (textContent(r, child, value) < 0) return -1;
            // textContent stops at any "<", so a comment would otherwise be reported as a missing
            // closing tag.
            if (startsWith(r, "<!--")) return fail(r, "a comment inside <%s>", child.c_str());
            if (closeTag(r, child) < 0) return -1;
        }
        // The cursor is already behind the closing tag. A bad value is reported on the line where
        // its tag opened, then the true line is put back for the tags that follow.
        int after = r.line;
        r.line = line;
        if (setting(r, which, value, config) < 0) return -1;
        r.line = after;
    }
    if (skipMisc(r) < 0) return -1;
    if (!atEnd(r)) return fail(r, "text after </video>");
    return checkWhole(config, r.source, error, errorSize);
}

// Changes only the source and its device, file or scene; size, rate and the other settings stay as
// configured. The combination is then checked again, since the new source may need what the old
// one did not.
int arVideoConfigOverride(const char *value, ARVideoConfig *config, char *error, int errorSize)
{
    const char *problem = nullptr;
    if (std::strncmp(value, "camera:", 7) == 0) {
        // "camera:" with nothing after it gets through here and is refused by deviceOk in
        // checkWhole, whereas an empty file or scene name falls to the last branch.
        if (std::strlen(value + 7) >= AR_VIDEO_PATH_MAX) problem = "the device is too long";
        else {
            config->source = AR_VIDEO_CAMERA;
            std::strcpy(config->device, value + 7);
        }
    } else if (std::strncmp(value, "file:", 5) == 0 && value[5] != '\0') {
        if (std::strlen(value + 5) >= AR_VIDEO_PATH_MAX) problem = "the path is too long";
        else {
            config->source = AR_VIDEO_FILE;
            std::strcpy(config->file, value + 5);
        }
    } else if (std::strcmp(value, "synthetic") == 0) {
        config->source = AR_VIDEO_SYNTHETIC;
    } else if (std::strncmp(value, "synthetic:", 10) == 0 && value[10] != '\0') {
        if (std::strlen(value + 10) >= AR_VIDEO_PATH_MAX) problem = "the path is too long";
        else {
            config->source = AR_VIDEO_SYNTHETIC;
            std::strcpy(config->scene, value + 10);
        }
    } else {
        problem = "expected camera:DEVICE, file:PATH, synthetic or synthetic:SCENE";
    }
    // The 32 extra bytes cover the variable's name, "=", two quotes and the NUL; the precision
    // cuts a longer value.
    char origin[AR_VIDEO_PATH_MAX + 32];
    snprintf(origin, sizeof(origin), "OPTICORA_VIDEO=\"%.*s\"", AR_VIDEO_PATH_MAX, value);
    if (problem) {
        if (error && errorSize > 0) snprintf(error, errorSize, "%s: %s", origin, problem);
        return -1;
    }
    return checkWhole(config, origin, error, errorSize);
}

// A config that begins with "<?xml" is the configuration itself; any other non-empty string names
// a file. Null or empty leaves the defaults, which OPTICORA_VIDEO can still change.
int arVideoConfigRead(const char *config, ARVideoConfig *result)
{
    char error[700];
    arVideoConfigInit(result);
    if (config && std::strncmp(config, "<?xml", 5) == 0) {
        if (arVideoConfigParse(config, std::strlen(config), "video configuration", result, error, sizeof(error)) < 0) {
            videoProblem("Video configuration error: %s\n", error);
            return -1;
        }
    } else if (config && config[0] != '\0') {
        // Used for the messages; openFile gets the name as it was configured.
        std::string name = mapPath(config);
        FILE *file = openFile(config, "rb");
        if (!file) {
            videoProblem("Video configuration error: %s: cannot open the file\n", name.c_str());
            return -1;
        }
        // Reading stops once 1 << 20 bytes are collected, so a wrongly named huge file is not
        // loaded whole before it is refused.
        std::string text;
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0 && text.size() < (1u << 20)) text.append(buffer, got);
        fclose(file);
        if (text.size() >= (1u << 20)) {
            videoProblem("Video configuration error: %s: larger than 1 MB, not a video configuration\n", name.c_str());
            return -1;
        }
        if (arVideoConfigParse(text.data(), text.size(), name.c_str(), result, error, sizeof(error)) < 0) {
            videoProblem("Video configuration error: %s\n", error);
            return -1;
        }
    }
    // Read after the text has passed its own checks, so the override does not rescue a
    // configuration that is faulty in itself.
    const char *override = std::getenv("OPTICORA_VIDEO");
    if (override && override[0] != '\0' && arVideoConfigOverride(override, result, error, sizeof(error)) < 0) {
        videoProblem("Video configuration error: %s\n", error);
        return -1;
    }
    return 0;
}
