/*
 * Turns the command line into an EvalOptions, with the ranges checked while parsing and the
 * dependent values filled in afterwards. The parser is built once and kept, and its options write
 * into static storage that later calls share. Each call therefore copies the caller's values in,
 * parses, and copies the result out only on success. Two values need work after the parse: the
 * four master fringe numbers, which arrive as one text, and the model, which follows the method
 * unless given.
 */
#include "tools/opticora-eval/eval_options.h"

#include "optics/reference_layout.h"
#include "platform/command_line.h"
#include "platform/paths.h"

#include <memory>

namespace {

// "L,R,IMAGE,REPRODUCTION": four finite numbers.
bool readMasterFringes(const std::string &text, double values[4])
{
    // For "1,2,3,4" the pieces start at 0, 2, 4 and 6. The last piece runs to the end of the text,
    // so anything after a third comma is judged as part of the fourth number. On false, the values
    // before the bad piece are already written.
    size_t from = 0;
    for (int i = 0; i < 4; i++) {
        const size_t comma = i < 3 ? text.find(',', from) : text.size();
        if (comma == std::string::npos || !commandLineNumber(text.substr(from, comma - from), values[i]))
            return false;
        from = comma + 1;
    }
    return true;
}

// The options bind to `o` and `fringes` for as long as the app lives.
void buildApp(CLI::App &app, EvalOptions &o, std::string &fringes)
{
    commandLineInit(app, "opticora-eval",
                    "Runs the frame update --frames times on a reference layout with no marker in view\n"
                    "and prints the set-up report of the last frame.");
    // The mapped default path is put into the help text here, when the app is built, and not at
    // each parse.
    app.add_option("--layout", o.layout,
                   "layout file (default: G:\\HolographyData.ini mapped, " + mapPath(referenceLayoutPath) + ")")
        ->type_name("PATH");
    app.add_option("--method", o.method, "hologram method checked: 0 Denisyuk, 1 Fresnel, 2 Transfer (default 0)")
        ->check(wholeIn(0, 2));
    app.add_option("--model", o.model, "layout section read: 1 Denisyuk, 2 Fresnel, 3 Transfer (default method + 1)")
        ->check(wholeIn(1, 3));
    app.add_option("--color", o.color, "laser colour: 0 red, 1 green, 2 blue (default 0)")->check(wholeIn(0, 2));
    app.add_option("--na1", o.na[0], "objective 1 aperture as the panel gives it, NA = N/100 (default 25)")
        ->check(wholeIn(1, 99));
    app.add_option("--na2", o.na[1], "objective 2 aperture, NA = N/100 (default 25)")->check(wholeIn(1, 99));
    app.add_option("--cl1", o.focal[0], "collimator 1 focal length in mm (default 80)")->check(wholeIn(1, 9999));
    app.add_option("--cl2", o.focal[1], "collimator 2 focal length in mm (default 110)")->check(wholeIn(1, 9999));
    app.add_option("--cl3", o.focal[2], "collimator 3 focal length in mm (default 90)")->check(wholeIn(1, 9999));
    app.add_option("--frames", o.frames, "frames run (default 2)")->check(wholeIn(1, 1000000));
    app.add_option("--master-fringes", fringes, "master hologram fringes, stored after frame 1")
        ->type_name("L,R,IMAGE,REPRODUCTION")
        ->check(textCheck("four numbers separated by commas", [](const std::string &text) {
            // The check parses into a scratch array only to accept or refuse the text;
            // parseEvalOptions reads the numbers again to keep them.
            double values[4];
            return readMasterFringes(text, values);
        }));
    app.add_option("--fringes", o.fringes, "fringe file read after frame 1 (as key l does)")->type_name("PATH");
    app.add_option("--exposure", o.exposure,
                   "one more frame that ends an exposure of that length; its results text follows the report")
        ->type_name("SECONDS")
        ->check(numberBetween(0, 1e6));
    app.add_option("--fringes-out", o.fringesOut, "where a Fresnel exposure writes its fringe file (default: nowhere)")
        ->type_name("PATH");
    app.add_flag("--json", o.json, "the final state as one JSON object instead of the texts");
    app.add_option("--plan-out", o.planOut, "also write the plan view of the last frame (bench, beams, checks)")
        ->type_name("FILE.svg");
}

}  // namespace

int parseEvalOptions(int argc, char **argv, EvalOptions &o)
{
    // The kept app's options bind to these; each parse starts from the
    // caller's values.
    static EvalOptions given;
    static std::string fringes;
    static std::unique_ptr<CLI::App> kept;
    CLI::App &app = keptApp(kept, [](CLI::App &fresh) { buildApp(fresh, given, fringes); });
    // Both resets must precede the parse: options left out write nothing, so they would keep the
    // values of an earlier call.
    given = o;
    fringes.clear();
    // Any status from 0 up ends the call with the caller's o unchanged.
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;
    // The text is read only when the option was given; otherwise the caller's four numbers stay
    // and the flag becomes false.
    given.hasMasterFringes = app.count("--master-fringes") > 0 && readMasterFringes(fringes, given.masterFringes);
    // Done after the parse, when the method is final whatever the order of the options. Method 2
    // gives model 3; a model given is at least 1 and is left alone.
    if (given.model < 0)
        given.model = given.method + 1;
    o = given;
    return -1;
}
