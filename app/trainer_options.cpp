/*
 * Reduces argv in two passes around the CLI11 parse. The first drops words that are neither
 * options, option values nor known literals; the parse then stores the option values in the
 * variables of other modules; the second keeps only the words the parser handed back. Both passes
 * move pointers within argv, leave argv[0] alone and end the array with a null pointer. The first
 * pass asks the parser which names are options, so the options must be declared before it runs.
 */
#include "app/trainer_options.h"

#include "app/input.h"
#include "app/live_view.h"
#include "app/scripted_run.h"
#include "video/camera_list.h"
#include "video/video_record.h"
#include "platform/command_line.h"
#include "platform/translate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char ABOUT[] =
    "Opticora, an augmented-reality trainer for holography optics.\n"
    "\n"
    "  full, FULL, -full, -FULL    full screen 800x600 (a full-screen window where the X server\n"
    "                              cannot switch modes)";

const char FILES[] =
    "Files:\n"
    "  Data/Opticora.ini        the trainer's settings (window, guides, live view, exposure); a\n"
    "                           setting changed in the window is kept in the state folder's copy\n"
    "  Data/HolographyData.ini  the reference layouts, one section per hologram method\n"
    "  Data/_WDM_camera/WDM_camera_flipV_WebcamPro9000.xml  the video configuration\n"
    "  Data/Scenes/*.scene      the benches the virtual camera films\n"
    "  Fringes.txt              the master hologram's fringes, written after a Fresnel exposure in\n"
    "                           the working directory (the state folder when it cannot be written)\n"
    "  ~/.local/state/opticora  the state folder ($XDG_STATE_HOME/opticora): training/*.jsonl, one\n"
    "                           training log per run; benches/*.scene, the benches saved with\n"
    "                           \"Save bench...\"; recordings/ (without a videos folder); the\n"
    "                           user's copies of data files\n"
    "  ~/Videos/opticora-*.mkv  recordings of \"Record video\" (XDG_VIDEOS_DIR; .avi in Motion-JPEG;\n"
    "                           --record-video names its own file)\n"
    "  Data files are looked up beside the working directory, then in the state folder, then in\n"
    "  the install's share/opticora.";

const char ENVIRONMENT[] =
    "Environment:\n"
    "  OPTICORA_VIDEO=camera:N|file:PATH|synthetic:SCENE  video source instead of the configuration\n"
    "  OPTICORA_G_DRIVE=DIR     directory that G:\\ paths map to (default Data/)\n"
    "  OPTICORA_TRAINING_LOG=FILE|off  the training log's file instead of the state folder's, or none\n"
    "  OPTICORA_DEBUG_LOG=FILE  file that receives the debugger output\n"
    "  OPTICORA_LOCALE_DIR=DIR  folder of the window's message catalogues\n"
    "  OPTICORA_BATCH=1         message boxes print to standard error and never wait\n"
    "  SDL_AUDIODRIVER=dummy    run without a sound card\n"
    "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG  the window's language, as GNU programs choose it";

// The keys and mouse actions of the window's help, for --help and the manual.
std::string keysAndMouse()
{
    // The count returned bounds the reads below, so keyHelpLines must not return more than the
    // capacity it is given.
    const int HELP_LINES_MAX = 64;
    HelpLine lines[HELP_LINES_MAX];
    const int count = keyHelpLines(lines, HELP_LINES_MAX);
    std::string text = "Keys and mouse:\n";
    for (int i = 0; i < count; i++) {
        char line[256];
        std::snprintf(line, sizeof line, "  %-26s %s\n", lines[i].keys, lines[i].text);
        text += line;
    }
    return text;
}

// The screen-mode words, and freeglut's X options (glutInit takes them, and
// their values, from what is left).
const std::vector<std::string> LITERAL_WORDS = {"full",     "FULL",      "-full",   "-FULL",   "-display",
                                                "-geometry", "-direct", "-indirect", "-iconic", "-gldebug",
                                                "-sync"};

// X options of freeglut that take the next word as their value.
bool takesXValue(const std::string &word)
{
    return word == "-display" || word == "-geometry";
}

// Every word but the screen-mode words and the options means window mode, so
// a word we do not know (a misspelt "--full" among them) is no fault: one line
// names it and it goes. Values of options stay with their options.
void dropIgnoredWords(CLI::App &app, int &argc, char **argv)
{
    // The next free slot. It never runs ahead of the word being read, so the compaction in place
    // overwrites only words already dealt with.
    int kept = 1;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // Cuts an attached value off for the lookup: "--frames=5" is looked up as "--frames".
        // Without an equals sign the whole word is the name.
        const std::string name = arg.substr(0, arg.find('='));
        const CLI::Option *option = arg.size() > 1 && arg[0] == '-' ? app.get_option_no_throw(name) : nullptr;
        const bool literal = std::find(LITERAL_WORDS.begin(), LITERAL_WORDS.end(), arg) != LITERAL_WORDS.end();
        // From "--" on every word is kept, whatever it looks like, and the "--" itself stays for
        // the parser to see.
        if (optionsEnded || arg == "--" || option || literal) {
            argv[kept++] = argv[i];
            // True when the value is the next word. In "--frames 100" the 100 matches no option
            // and no literal, so it would be dropped unless it is carried along here; in
            // "--frames=100" there is nothing to carry, and a flag takes no value.
            const bool valued = (option && option->get_expected_min() > 0 && arg.find('=') == std::string::npos) ||
                                (literal && takesXValue(arg));
            // The next word is taken without a look at it, so in "--snapshot --laser-on" the
            // second word travels as the file name. When the option is the last word there is
            // nothing to take, and the parser gets it without a value.
            if (!optionsEnded && valued && i + 1 < argc)
                argv[kept++] = argv[++i];
            optionsEnded = optionsEnded || arg == "--";
            continue;
        }
        std::printf("Ignoring \"%s\": not a screen-mode word (full, FULL, -full, -FULL) nor an option; "
                    "it means window mode\n", arg.c_str());
    }
    argc = kept;
    // Programs may walk argv up to its null pointer, so the end mark moves with the count. The
    // slot exists because argc never grows here.
    argv[argc] = nullptr;
}

// The options bind to the variables of the modules they set.
void buildApp(CLI::App &app)
{
    commandLineInit(app, "opticora", ABOUT);
    app.footer(keysAndMouse() + "\n" + FILES + "\n\n" + ENVIRONMENT);
    // CLI11 leaves a bound variable untouched when its option is absent, so the default is
    // whatever the owning module initialised it to. This holds for the other bound options too.
    app.add_option("--frames", gScriptedRun.framesWanted, "end after N displayed frames and print the frame rate")
        ->type_name("N")
        ->check(wholeIn(1, 1000000000));
    app.add_option("--snapshot", gScriptedRun.snapshotPath, "at exit, write the last displayed frame as PNG")
        ->type_name("FILE");
    app.add_option("--state-out", gScriptedRun.statePath,
                   "at exit, write the simulation state of the last frame as JSON")
        ->type_name("FILE");
    app.add_flag("--laser-on", gScriptedRun.laserOn, "start with the laser switched on");
    app.add_option("--method", gScriptedRun.method, "start with hologram method N: 0 Denisyuk, 1 Fresnel, 2 Transfer")
        ->type_name("N")
        ->check(wholeIn(0, 2));
    app.add_option("--layout-model", gScriptedRun.layoutModel,
                   "start with reference layout N laid out (as keys 1, 2, 3), 0 for none")
        ->type_name("N")
        ->check(wholeIn(0, 3));
    app.add_option("--plan-out", gScriptedRun.planPath, "at exit, write the plan view of the last frame as SVG")
        ->type_name("FILE");
    app.add_option("--lang", gLanguageOption,
                   "the window's language: ja, en, ... (default: the configuration, else the locale)")
        ->type_name("LANG")
        ->check(CLI::Validator(
            [](std::string &name) {
                // A validator reports success with an empty string and failure with the message to
                // show. The form of the name is checked first, so that a malformed one never gets
                // as far as the catalogue lookup.
                if (!validLanguage(name))
                    return "not a language name: " + name;
                // A language without a catalogue would quietly be English.
                const std::string dir = catalogueDir();
                return knownLanguage(name, dir) ? std::string()
                                                : "no texts in the language \"" + name + "\" (known: " +
                                                      knownLanguages(dir) + ")";
            },
            "LANG"));

    app.add_option("--serve", gServeOption,
                   "serve the live bench view over HTTP on PORT of the loopback, or of ADDR (then with an "
                   "access token, printed at start)")
        ->type_name("[ADDR:]PORT")
        ->check(textCheck("[ADDR:]PORT", [](const std::string &text) {
            std::string error;
            return serveOptionValid(text, error);
        }));
    app.add_option("--record-video", gRecordVideoPath,
                   "write the camera's frames as grabbed, with their times: FILE.mkv lossless, FILE.avi "
                   "Motion-JPEG (OPTICORA_VIDEO=file:FILE replays it at its pace)")
        ->type_name("FILE");

    // CLI::Success is CLI11's exception for ending a parse without an error. It is thrown after
    // the list is printed, so parsing stops there.
    app.add_flag_function(
        "--list-cameras", [](std::int64_t) { arCameraListPrint(); throw CLI::Success(); },
        "list the video capture devices (their numbers, names and sizes) and exit");
}

}  // namespace

int parseTrainerOptions(int &argc, char **argv)
{
    // Static, so that the parser and its options outlive this call.
    static std::unique_ptr<CLI::App> built;
    CLI::App &app = keptApp(built, buildApp);
    // Must come before the parse, which would otherwise meet the unknown words too.
    dropIgnoredWords(app, argc, argv);
    std::vector<std::string> words;
    const int status = commandLineParse(app, argc, argv, &words, LITERAL_WORDS);
    if (status >= 0)
        return status;
    // The words point back into argv, in their order.
    int kept = 1;
    size_t next = 0;
    // Walks argv and the leftover words side by side, which works because both are in the same
    // order. With "full --frames 5 -iconic" the leftovers are "full" and "-iconic": the first
    // stays in slot 1, the second moves from slot 4 to slot 2, and argc becomes 3. If an option's
    // value has the same text as a leftover word, it does not matter which copy is kept.
    for (int i = 1; i < argc && next < words.size(); i++)
        if (words[next] == argv[i]) {
            argv[kept++] = argv[i];
            next++;
        }
    argc = kept;
    argv[argc] = nullptr;
    return -1;
}
