/*
 * Rebuilds a plan view from a setup stored as JSON. planFromSetup writes the setup into the global
 * element table, beam paths and hologram method, then lets buildPlanView read them as it would
 * live data. The previous values are not put back, so the caller must not expect live state to
 * survive.
 */
#include "report/plan_replay.h"

#include <cmath>

#include "optics/beam_path.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"

using nlohmann::json;

namespace {

double member(const json &j, const char *key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Leaves out untouched on failure, which lets replayBeam fall back to another point.
bool pointOf(const json &p, double out[3])
{
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
        return false;
    out[0] = p[0].get<double>();
    out[1] = p[1].get<double>();
    out[2] = 0;
    return true;
}

double numberAt(const json &list, size_t k)
{
    return list.is_array() && k < list.size() && list[k].is_number() ? list[k].get<double>() : 0.0;
}

void replayBeam(BeamPath &path, const json &beam)
{
    path = BeamPath();
    // json::value throws on anything but an object, so a null or malformed beam ends here as an
    // empty path.
    if (!beam.is_object())
        return;
    const json vertices = beam.value("vertices", json::array());
    const json elements = beam.value("elements", json::array());
    const json widths = beam.value("widths", json::array());
    const json spreads = beam.value("spreads", json::array());
    if (!vertices.is_array())
        return;
    for (size_t k = 0; k < vertices.size() && path.vertexCount < BEAM_VERTEX_MAX; k++) {
        const int n = path.vertexCount;
        // A bad vertex is dropped, but k still advances, so the other lists stay aligned: if
        // vertex 1 is bad, vertex 2 is stored at 1 with the width at index 2.
        if (!pointOf(vertices[k], path.positionAt[n]))
            continue;
        path.elementAt[n] = static_cast<int>(numberAt(elements, k));
        path.stateAt[n].width = numberAt(widths, k);
        path.spreadAt[n] = numberAt(spreads, k);
        path.vertexCount = n + 1;
    }
    // Without a usable head the beam ends at its last vertex.
    if (!pointOf(beam.value("head", json()), path.state.position) && path.vertexCount > 0)
        for (int i = 0; i < 3; i++)
            path.state.position[i] = path.positionAt[path.vertexCount - 1][i];
}

}  // namespace

bool planFromSetup(const json &setup, int method, PlanView &plan)
{
    if (!setup.is_object() || !setup.contains("elements") || !setup["elements"].is_array())
        return false;
    // Components absent from the setup must not keep an old place; drawBench takes x = 0 as not
    // placed.
    for (OpticalElement &e : elementTable) {
        e.x = e.y = e.angle = 0;
    }
    for (const json &e : setup["elements"]) {
        if (!e.is_object())
            continue;
        const double type = member(e, "type");
        // Checked before the cast, since converting an out-of-range double to int is undefined. A
        // type of 2.5 is skipped too.
        if (!(type >= 0 && type < ELEMENT_COUNT) || type != std::floor(type))
            continue;
        OpticalElement &element = elementTable[static_cast<int>(type)];
        element.x = member(e, "x");
        element.y = member(e, "y");
        element.angle = member(e, "angle");
    }
    const json beams = setup.value("beams", json::array());
    // Beams missing from the setup are replayed from null, which empties their paths.
    for (int b = 0; b < BEAM_COUNT; b++)
        replayBeam(beamPaths[b], beams.is_array() && static_cast<size_t>(b) < beams.size() ? beams[b] : json());
    hologramMethod = method;
    buildPlanView(nullptr, plan);
    return true;
}
