/*
 * Streams the program's global state into an open FILE as JSON text, piece by piece, with no
 * document tree held in memory. Small writers for numbers, strings, booleans and vectors serve one
 * writer per record, and writeStateJsonMembers joins the records from the global tables. Commas
 * are the rule to keep: a key writes its own leading comma unless it is flagged as first, so
 * whatever follows an opening brace or a hand-written separator must carry that flag. The state is
 * only read, and the writers return nothing, so a failed write shows only in the stream's own
 * error flag.
 */
#include "app/state_json.h"

#include <cmath>

#include "evaluation/exposure_results.h"
#include "evaluation/fringes.h"
#include "optics/beam_path.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "optics/power_polarisation.h"

// JSON has no literal for NaN or infinity, so these become quoted strings and a reader must accept
// either a number or a string here. Seventeen significant digits are enough to read back the same
// double: 0.1 prints as 0.10000000000000001.
void writeJsonNumber(FILE *out, double value)
{
    if (std::isnan(value))
        std::fputs("\"nan\"", out);
    else if (std::isinf(value))
        std::fputs(value > 0 ? "\"inf\"" : "\"-inf\"", out);
    else
        std::fprintf(out, "%.17g", value);
}

// Writes the quotes itself. A null pointer gives the bare word null, which a reader can tell from
// a string that holds those four letters.
void writeJsonString(FILE *out, const char *text)
{
    if (!text) {
        std::fputs("null", out);
        return;
    }
    std::fputc('"', out);
    // Read as unsigned char: where char is signed, the UTF-8 byte 0xC3 would be -61, fall under
    // the 0x20 test below and come out as a broken escape instead of passing through.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        switch (*p) {
        case '"':
            std::fputs("\\\"", out);
            break;
        case '\\':
            std::fputs("\\\\", out);
            break;
        case '\n':
            std::fputs("\\n", out);
            break;
        case '\r':
            std::fputs("\\r", out);
            break;
        case '\t':
            std::fputs("\\t", out);
            break;
        default:
            if (*p < 0x20)
                std::fprintf(out, "\\u%04x", *p);
            else
                std::fputc(*p, out);
        }
    }
    std::fputc('"', out);
}

namespace {

void writeBool(FILE *out, bool value)
{
    std::fputs(value ? "true" : "false", out);
}

// Each component goes through writeJsonNumber, so one array can mix numbers with quoted "nan" or
// "inf".
void writeVector(FILE *out, const double v[3])
{
    std::fputc('[', out);
    for (int i = 0; i < 3; i++) {
        if (i > 0)
            std::fputc(',', out);
        writeJsonNumber(out, v[i]);
    }
    std::fputc(']', out);
}

// "name": value pairs; first says whether a comma goes before.
void writeKey(FILE *out, const char *name, bool first = false)
{
    // The name is not escaped, so it must be plain text without quotes or backslashes. For "y"
    // this writes a comma, a space, the quoted name and a colon, and the caller must write a value
    // straight after it.
    std::fprintf(out, "%s\"%s\": ", first ? "" : ", ", name);
}

void writeNumberMember(FILE *out, const char *name, double value, bool first = false)
{
    writeKey(out, name, first);
    writeJsonNumber(out, value);
}

void writeElement(FILE *out, const OpticalElement &e)
{
    std::fputc('{', out);
    writeNumberMember(out, "x", e.x, true);
    writeNumberMember(out, "y", e.y);
    writeNumberMember(out, "z", e.z);
    writeNumberMember(out, "halfSizeX", e.halfSizeX);
    writeNumberMember(out, "halfSizeY", e.halfSizeY);
    writeNumberMember(out, "halfSizeZ", e.halfSizeZ);
    writeNumberMember(out, "angle", e.angle);
    std::fputc('}', out);
}

// Shared by the two set-up beams, the end state of a path and the state at each vertex, so a key
// changed here changes in all of these places.
void writeBeamState(FILE *out, const BeamState &b)
{
    std::fputc('{', out);
    writeKey(out, "position", true);
    writeVector(out, b.position);
    writeKey(out, "direction");
    writeVector(out, b.direction);
    writeKey(out, "element");
    std::fprintf(out, "%d", b.element);
    writeNumberMember(out, "width", b.width);
    writeNumberMember(out, "intensity", b.intensity);
    writeKey(out, "stepCount");
    std::fprintf(out, "%d", b.stepCount);
    writeKey(out, "wavelength");
    std::fprintf(out, "%d", b.wavelength);
    writeKey(out, "polarisation");
    writeVector(out, b.polarisation);
    std::fputc('}', out);
}

void writeBeamPath(FILE *out, const BeamPath &p)
{
    std::fputc('{', out);
    writeKey(out, "vertexCount", true);
    std::fprintf(out, "%d", p.vertexCount);
    writeNumberMember(out, "spread", p.spread);
    writeKey(out, "clipped");
    // Written as the number 1 or 0, here and for each vertex, while the set-up record's flags are
    // true or false; a reader has to expect both forms.
    std::fprintf(out, "%d", p.clipped ? 1 : 0);
    writeKey(out, "state");
    writeBeamState(out, p.state);
    writeKey(out, "vertices");
    std::fputc('[', out);
    // The second bound keeps the reads inside the fixed arrays. The count written above is the raw
    // one, so if it exceeds BEAM_VERTEX_MAX the array holds fewer entries than vertexCount says.
    for (int k = 0; k < p.vertexCount && k < BEAM_VERTEX_MAX; k++) {
        // The opening brace is part of the separator, which is why the key that follows is flagged
        // as first.
        std::fputs(k > 0 ? ",\n    {" : "\n    {", out);
        writeKey(out, "element", true);
        std::fprintf(out, "%d", p.elementAt[k]);
        writeKey(out, "position");
        writeVector(out, p.positionAt[k]);
        writeKey(out, "direction");
        writeVector(out, p.directionAt[k]);
        writeNumberMember(out, "spread", p.spreadAt[k]);
        writeNumberMember(out, "segmentLength", p.segmentLength[k]);
        writeKey(out, "clipped");
        std::fprintf(out, "%d", p.clippedAt[k] ? 1 : 0);
        writeKey(out, "state");
        writeBeamState(out, p.stateAt[k]);
        std::fputc('}', out);
    }
    std::fputs("]}", out);
}

void writeSetup(FILE *out, const HologramSetup &s)
{
    std::fputc('{', out);
    writeKey(out, "objectBeam", true);
    writeBeamState(out, s.objectBeam);
    writeKey(out, "referenceBeam");
    writeBeamState(out, s.referenceBeam);
    writeKey(out, "plate");
    writeElement(out, s.plate);
    writeKey(out, "object");
    writeElement(out, s.object);
    writeKey(out, "image");
    writeElement(out, s.image);
    writeKey(out, "plateReached");
    writeBool(out, s.plateReached);
    writeKey(out, "plate2Reached");
    writeBool(out, s.plate2Reached);
    writeKey(out, "objectReached");
    writeBool(out, s.objectReached);
    writeNumberMember(out, "objectPathLength", s.objectPathLength);
    writeNumberMember(out, "referencePathLength", s.referencePathLength);
    writeKey(out, "readyToExpose");
    writeBool(out, s.readyToExpose);
    writeKey(out, "reportEnabled");
    writeBool(out, s.reportEnabled);
    writeKey(out, "checkOk");
    // The loop writes the opening bracket itself, on its first pass, and a comma on the later
    // ones. It must therefore run at least once for the closing bracket to match.
    for (int i = 0; i < 4; i++) {
        std::fputc(i == 0 ? '[' : ',', out);
        writeBool(out, s.checkOk[i]);
    }
    std::fputc(']', out);
    writeNumberMember(out, "objectIncidence", s.objectIncidence);
    writeNumberMember(out, "referenceIncidence", s.referenceIncidence);
    writeNumberMember(out, "plateObjectDistance", s.plateObjectDistance);
    writeNumberMember(out, "objectIrradiance", s.objectIrradiance);
    writeNumberMember(out, "referenceIrradiance", s.referenceIrradiance);
    writeNumberMember(out, "beamRatio", s.beamRatio);
    writeNumberMember(out, "pathDifference", s.pathDifference);
    writeNumberMember(out, "referenceCaliber", s.referenceCaliber);
    std::fputc('}', out);
}

void writeFringes(FILE *out, const FringeRecord &r)
{
    std::fputc('{', out);
    writeNumberMember(out, "imageAngle", r.imageAngle, true);
    writeNumberMember(out, "reproductionAngle", r.reproductionAngle);
    writeNumberMember(out, "leftDiffractionAngle", r.leftDiffractionAngle);
    writeNumberMember(out, "rightDiffractionAngle", r.rightDiffractionAngle);
    std::fputc('}', out);
}

// Turns an empty text into a null pointer, so that the JSON says null instead of an empty string.
// Otherwise the pointer leads into the string itself and holds only while that string lives
// unchanged.
const char *textOrNull(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

void writeStateJsonMembers(FILE *out)
{
    std::fputs("\"elements\": [", out);
    for (int i = 0; i < ELEMENT_COUNT; i++) {
        std::fputs(i > 0 ? ",\n  " : "\n  ", out);
        writeElement(out, elementTable[i]);
    }
    std::fputs("],\n\"beams\": [", out);
    for (int b = 0; b < BEAM_COUNT; b++) {
        std::fputs(b > 0 ? ",\n  " : "\n  ", out);
        writeBeamPath(out, beamPaths[b]);
    }
    std::fputs("],\n\"setup\": ", out);
    writeSetup(out, hologramSetup);
    // The groups are parted by a hand-written comma and line end, so the first key of each group
    // passes true. Without it two commas would follow each other and the JSON would not parse.
    std::fputs(",\n", out);
    writeNumberMember(out, "opticalPower", opticalPower, true);
    writeKey(out, "wavePlateAngle");
    std::fputc('[', out);
    writeJsonNumber(out, wavePlateAngle[0]);
    std::fputc(',', out);
    writeJsonNumber(out, wavePlateAngle[1]);
    std::fputc(']', out);
    writeNumberMember(out, "polarizerAngle", polarizerAngle);
    std::fputs(",\n", out);
    writeKey(out, "masterFringes", true);
    writeFringes(out, masterFringes);
    writeKey(out, "transferFringes");
    writeFringes(out, transferFringes);
    std::fputs(",\n", out);
    writeKey(out, "results", true);
    writeJsonString(out, textOrNull(gResultsText));
    writeKey(out, "fringeFile");
    writeJsonString(out, textOrNull(gFringeFileText));
}

void writeStateJson(FILE *out)
{
    std::fputs("{", out);
    writeStateJsonMembers(out);
    std::fputs("}\n", out);
}
