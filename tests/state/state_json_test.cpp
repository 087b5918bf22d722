// The state dump: every field where it was, and every number parses back to
// the very double the core held (non-finite ones as their strings).
#include "state/state_json.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "evaluation/core_fixture.h"
#include "optics/beam_path.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"

namespace {

std::string dumped()
{
    char *text = nullptr;
    size_t size = 0;
    // open_memstream settles text and size only at fflush or fclose, so the string is built after
    // fclose. The buffer then belongs to the caller, hence the free.
    FILE *out = open_memstream(&text, &size);
    writeStateJson(out);
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
}

// An ordered_json iterates in the order its keys were parsed, so the result is the order of the
// written text and a moved field shows up.
std::vector<std::string> keys(const nlohmann::ordered_json &object)
{
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names.push_back(it.key());
    return names;
}

// The number as written: a double that must equal the core's to the bit, or a
// non-finite string.
void expectSame(const nlohmann::ordered_json &written, double held, const std::string &where)
{
    // Names the field in every failure below, as one test calls this for many numbers.
    SCOPED_TRACE(where);
    // JSON has no literal for these values, so strings stand in. NaN is asked for first because it
    // equals nothing, itself included.
    if (std::isnan(held))
        EXPECT_EQ(written, "nan");
    else if (std::isinf(held))
        EXPECT_EQ(written, held > 0 ? "inf" : "-inf");
    else {
        // Stops before get<double>, which throws on a string. It leaves only this helper; the
        // calling test goes on to its next field.
        ASSERT_TRUE(written.is_number()) << written;
        const double back = written.get<double>();
        // Compares the bits, so an error in the last digit fails. The one exception is zero: -0.0
        // may come back as 0.
        EXPECT_EQ(std::memcmp(&back, &held, sizeof back) == 0 || (back == 0 && held == 0), true)
            << back << " != " << held;
    }
}

// The tests overwrite global tables (elements, beams, set-up, results text) and put nothing back
// themselves.
class StateJson : public CoreTest {};

}  // namespace

TEST_F(StateJson, NumbersParseBackToTheSameDoubles)
{
    // Values that a short or fixed number format would spoil: 0.1 and 1/3 need up to 17 digits,
    // 5e-324 is the smallest subnormal and max the largest finite double.
    const double values[] = {0.1, 1.0 / 3.0, -2.5e-300, 123456789.123456789, 6.02214076e23, 5e-324, -0.0,
                             std::numeric_limits<double>::max()};
    int n = 0;
    // n runs on from element to element: the first takes values 0, 1, 2, the next 3, 4, 5, then 6,
    // 7, 0. An angle that draws max overflows to infinity when multiplied by 7, so it is compared
    // as a string.
    for (OpticalElement &e : elementTable) {
        e.x = values[n++ % 8];
        e.y = -values[n++ % 8];
        e.angle = values[n++ % 8] * 7;
    }
    BeamPath &path = beamPaths[1];
    path.vertexCount = 3;
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < 3; i++)
            path.positionAt[k][i] = values[(k * 3 + i) % 8] / 3;
    // One field for each of the three strings expectSame knows.
    hologramSetup.beamRatio = std::numeric_limits<double>::infinity();
    hologramSetup.objectIncidence = -std::numeric_limits<double>::infinity();
    hologramSetup.pathDifference = std::nan("");
    // Quotes, a line break, a tab and non-ASCII letters: the text must survive JSON escaping
    // unchanged.
    gResultsText = "exposure value=88.0[μJ/cm2]\n\"quoted\"\ttab";

    const std::string text = dumped();
    ASSERT_EQ(text.back(), '\n');
    const nlohmann::ordered_json state = nlohmann::ordered_json::parse(text);

    for (int i = 0; i < ELEMENT_COUNT; i++) {
        const std::string where = "element " + std::to_string(i);
        expectSame(state["elements"][i]["x"], elementTable[i].x, where + " x");
        expectSame(state["elements"][i]["y"], elementTable[i].y, where + " y");
        expectSame(state["elements"][i]["angle"], elementTable[i].angle, where + " angle");
    }
    const auto &beam = state["beams"][1];
    EXPECT_EQ(beam["vertexCount"], 3);
    // Checked before the loop, since indexing a const JSON array past its end is undefined.
    ASSERT_EQ(beam["vertices"].size(), 3u);
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < 3; i++)
            expectSame(beam["vertices"][k]["position"][i], path.positionAt[k][i], "vertex " + std::to_string(k));
    expectSame(state["setup"]["beamRatio"], hologramSetup.beamRatio, "beamRatio");
    expectSame(state["setup"]["objectIncidence"], hologramSetup.objectIncidence, "objectIncidence");
    expectSame(state["setup"]["pathDifference"], hologramSetup.pathDifference, "pathDifference");
    EXPECT_EQ(state["results"], gResultsText);
    EXPECT_TRUE(state["fringeFile"].is_null()) << "no Fresnel exposure yet";
}

TEST_F(StateJson, FieldsKeepTheirNamesAndOrder)
{
    opticalModel = 2;
    hologramMethod = 1;
    const nlohmann::ordered_json state = nlohmann::ordered_json::parse(dumped());
    using Names = std::vector<std::string>;
    // Comparing whole lists catches a missing, added, renamed or moved field alike.
    EXPECT_EQ(keys(state), (Names{"elements", "beams", "setup", "opticalPower", "wavePlateAngle", "polarizerAngle",
                                  "masterFringes", "transferFringes", "results", "fringeFile"}));
    EXPECT_EQ(state["elements"].size(), static_cast<size_t>(ELEMENT_COUNT));
    // Element 0, and below it beam 0, stand for their arrays: the keys of the other entries are
    // not compared.
    EXPECT_EQ(keys(state["elements"][0]), (Names{"x", "y", "z", "halfSizeX", "halfSizeY", "halfSizeZ", "angle"}));
    EXPECT_EQ(state["beams"].size(), static_cast<size_t>(BEAM_COUNT));
    EXPECT_EQ(keys(state["beams"][0]), (Names{"vertexCount", "spread", "clipped", "state", "vertices"}));
    EXPECT_EQ(keys(state["beams"][0]["state"]), (Names{"position", "direction", "element", "width", "intensity",
                                                        "stepCount", "wavelength", "polarisation"}));
    EXPECT_EQ(keys(state["setup"]),
              (Names{"objectBeam", "referenceBeam", "plate", "object", "image", "plateReached", "plate2Reached",
                     "objectReached", "objectPathLength", "referencePathLength", "readyToExpose", "reportEnabled",
                     "checkOk", "objectIncidence", "referenceIncidence", "plateObjectDistance", "objectIrradiance",
                     "referenceIrradiance", "beamRatio", "pathDifference", "referenceCaliber"}));
    EXPECT_EQ(keys(state["masterFringes"]),
              (Names{"imageAngle", "reproductionAngle", "leftDiffractionAngle", "rightDiffractionAngle"}));
    EXPECT_EQ(state["wavePlateAngle"].size(), 2u);
    EXPECT_EQ(state["setup"]["checkOk"].size(), 4u);
}
