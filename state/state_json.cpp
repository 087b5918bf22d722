// The state as JSON.
//
// [SECTION] Numbers
// [SECTION] The core's records and the markers
// [SECTION] The objects and their line

#include "state/state_json.h"

#include <cmath>
#include <string>

#include "evaluation/exposure_results.h"
#include "evaluation/fringes.h"
#include "markers/marker_table.h"
#include "optics/beam_path.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "optics/power_polarisation.h"

using json = nlohmann::ordered_json;

//-----------------------------------------------------------------------------
// [SECTION] Numbers
//-----------------------------------------------------------------------------

json jsonNumber(double value)
{
    // The JSON library writes null for a non-finite number, which would make NaN and both
    // infinities look alike. The strings keep them apart, so a reader must expect either a number
    // or a string wherever this is used.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return value;
}

//-----------------------------------------------------------------------------
// [SECTION] The core's records and the markers
//-----------------------------------------------------------------------------

namespace {

json vector3(const double v[3])
{
    return json::array({jsonNumber(v[0]), jsonNumber(v[1]), jsonNumber(v[2])});
}

// Serves the element table's rows as well as the set-up's plate, object and image, so a member
// added or renamed here changes all of them.
json element(const OpticalElement &e)
{
    return {{"x", jsonNumber(e.x)},
            {"y", jsonNumber(e.y)},
            {"z", jsonNumber(e.z)},
            {"halfSizeX", jsonNumber(e.halfSizeX)},
            {"halfSizeY", jsonNumber(e.halfSizeY)},
            {"halfSizeZ", jsonNumber(e.halfSizeZ)},
            {"angle", jsonNumber(e.angle)}};
}

json beamState(const BeamState &b)
{
    return {{"position", vector3(b.position)},
            {"direction", vector3(b.direction)},
            {"element", b.element},
            {"width", jsonNumber(b.width)},
            {"intensity", jsonNumber(b.intensity)},
            {"stepCount", b.stepCount},
            {"wavelength", b.wavelength},
            {"polarisation", vector3(b.polarisation)}};
}

json beamPath(const BeamPath &p)
{
    json vertices = json::array();
    // The second bound keeps the reads inside the arrays. The count is written below as it stands,
    // so if it exceeded BEAM_VERTEX_MAX the "vertices" array would be shorter than "vertexCount";
    // a reader should go by the array's own length.
    for (int k = 0; k < p.vertexCount && k < BEAM_VERTEX_MAX; k++)
        vertices.push_back({{"element", p.elementAt[k]},
                            {"position", vector3(p.positionAt[k])},
                            {"direction", vector3(p.directionAt[k])},
                            {"spread", jsonNumber(p.spreadAt[k])},
                            {"segmentLength", jsonNumber(p.segmentLength[k])},
                            {"clipped", p.clippedAt[k] ? 1 : 0},
                            {"state", beamState(p.stateAt[k])}});
    // The clipped flags of the path and of its vertices are written as the numbers 0 and 1, while
    // the set-up's checks are true and false.
    return {{"vertexCount", p.vertexCount},
            {"spread", jsonNumber(p.spread)},
            {"clipped", p.clipped ? 1 : 0},
            {"state", beamState(p.state)},
            {"vertices", vertices}};
}

json setup(const HologramSetup &s)
{
    json checkOk = json::array();
    // The loop variable is a bool, so each check prints as true or false, in the order the record
    // holds them.
    for (bool ok : s.checkOk)
        checkOk.push_back(ok);
    return {{"objectBeam", beamState(s.objectBeam)},
            {"referenceBeam", beamState(s.referenceBeam)},
            {"plate", element(s.plate)},
            {"object", element(s.object)},
            {"image", element(s.image)},
            {"plateReached", s.plateReached},
            {"plate2Reached", s.plate2Reached},
            {"objectReached", s.objectReached},
            {"objectPathLength", jsonNumber(s.objectPathLength)},
            {"referencePathLength", jsonNumber(s.referencePathLength)},
            {"readyToExpose", s.readyToExpose},
            {"reportEnabled", s.reportEnabled},
            {"checkOk", checkOk},
            {"objectIncidence", jsonNumber(s.objectIncidence)},
            {"referenceIncidence", jsonNumber(s.referenceIncidence)},
            {"plateObjectDistance", jsonNumber(s.plateObjectDistance)},
            {"objectIrradiance", jsonNumber(s.objectIrradiance)},
            {"referenceIrradiance", jsonNumber(s.referenceIrradiance)},
            {"beamRatio", jsonNumber(s.beamRatio)},
            {"pathDifference", jsonNumber(s.pathDifference)},
            {"referenceCaliber", jsonNumber(s.referenceCaliber)}};
}

json fringes(const FringeRecord &r)
{
    return {{"imageAngle", jsonNumber(r.imageAngle)},
            {"reproductionAngle", jsonNumber(r.reproductionAngle)},
            {"leftDiffractionAngle", jsonNumber(r.leftDiffractionAngle)},
            {"rightDiffractionAngle", jsonNumber(r.rightDiffractionAngle)}};
}

// An empty text becomes null, so the member is present either way. The "bench" member writes the
// same results text without this step, and there an empty one stays an empty string.
json textOrNull(const std::string &text)
{
    return text.empty() ? json() : json(text);
}

// Every marker gets an entry, visible or not, with whatever pose and relation the table holds. A
// reader must look at "visible" before using them.
json markerArray()
{
    json markers = json::array();
    for (int i = 0; i < MARKER_COUNT; i++) {
        const CObject &entry = gMarkerObjects[i];
        json trans = json::array();
        // One array of four per row: the first three columns rotate and the fourth translates, as
        // laserFramePixel in the table state applies them.
        for (const auto &row : entry.m_pattTrans)
            trans.push_back({jsonNumber(row[0]), jsonNumber(row[1]), jsonNumber(row[2]), jsonNumber(row[3])});
        const LaserRelation &rel = entry.m_laserRel;
        // These six values go out as a bare array without names, so their order is part of the
        // format: inserting or swapping one changes what readers get at each position.
        const double laserRel[6] = {rel.meanAngle, rel.foldedAngle, rel.distance, rel.x, rel.y, rel.z};
        json relation = json::array();
        for (double v : laserRel)
            relation.push_back(jsonNumber(v));
        markers.push_back({{"index", i}, {"visible", entry.m_visible}, {"pattTrans", trans}, {"laserRel", relation}});
    }
    return markers;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The objects and their line
//-----------------------------------------------------------------------------

json stateJson()
{
    // The globals are read as they stand at the call, so it belongs after a frame's work and not
    // in the middle of it. The whole element table is written, so an entry's position in
    // "elements" is its element number.
    json elements = json::array();
    for (const OpticalElement &e : elementTable)
        elements.push_back(element(e));
    json beams = json::array();
    for (const BeamPath &p : beamPaths)
        beams.push_back(beamPath(p));
    return {{"elements", elements},
            {"beams", beams},
            {"setup", setup(hologramSetup)},
            {"opticalPower", jsonNumber(opticalPower)},
            {"wavePlateAngle", json::array({jsonNumber(wavePlateAngle[0]), jsonNumber(wavePlateAngle[1])})},
            {"polarizerAngle", jsonNumber(polarizerAngle)},
            {"masterFringes", fringes(masterFringes)},
            {"transferFringes", fringes(transferFringes)},
            {"results", textOrNull(gResultsText)},
            {"fringeFile", textOrNull(gFringeFileText)}};
}

json trainerStateJson()
{
    // Members are added to the finished object and, since ordered_json keeps insertion order, come
    // after the core's. The live view adds "bench" to this result in the same way.
    json state = stateJson();
    state["markers"] = markerArray();
    return state;
}

std::string stateJsonLine(const json &state)
{
    // An indent of -1 puts everything on one line, and line breaks inside texts are escaped, so
    // one state is exactly one line. The false leaves non-ASCII characters as UTF-8. With the
    // default error handler a malformed byte would throw instead of being replaced.
    return state.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

void writeStateJson(FILE *out, const json &state)
{
    // fputs stops at a zero byte, but dump escapes control characters, so a text holding one does
    // not cut the line short.
    std::fputs(stateJsonLine(state).c_str(), out);
}
