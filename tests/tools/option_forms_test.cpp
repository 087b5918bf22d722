// Every program's command line as users type it: --version, -h, an unknown
// option, and a value given as --name=value reaching its check.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "support/program_run.h"

namespace {

// name -> path of every program built, from "name=path|name=path|...".
std::map<std::string, std::string> programs()
{
    std::map<std::string, std::string> paths;
    std::istringstream list(OPTICORA_PROGRAMS);
    std::string entry;
    // An entry splits at its first '=', so a path may hold further ones: "a=/x=y" gives a -> /x=y.
    // Pieces without '=', such as an empty one, are skipped, and a repeated name keeps its last
    // path.
    while (std::getline(list, entry, '|'))
        if (entry.find('=') != std::string::npos)
            paths[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    return paths;
}

// The shell splits args at its spaces, so one string can carry several words. The path stands in
// single quotes and may hold spaces, but not a single quote. Input comes from /dev/null, so a
// program that reads it meets end of file instead of waiting for a user.
ProgramRun run(const std::string &path, const std::string &args)
{
    // Made at the first call and shared by every later run, until the process ends.
    static const ScratchDir dir;
    return runProgram("'" + path + "' " + args + " </dev/null", dir);
}

// Whether a line of text starts with `start` (the trainer's sound start may
// write its own lines before ours).
bool hasLineStarting(const std::string &text, const std::string &start)
{
    // rfind with position 0 can match only at the very start; the second search covers later
    // lines. A start that ends in "\n" demands the whole line, not just its beginning.
    return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

TEST(OptionForms, EveryProgramTakesVersionHelpAndNamesAnUnknownOption)
{
    const auto all = programs();
    // With an empty list the loop below would run nothing and the test would pass.
    ASSERT_GE(all.count("opticora"), 1u);
    for (const auto &p : all) {
        const std::string &name = p.first;
        const ProgramRun version = run(p.second, "--version");
        EXPECT_EQ(version.status, 0) << name;
        // The name in the list must be the one the program prints about itself, since it is
        // matched here, in the usage line and in the error.
        EXPECT_EQ(version.out.rfind(name + " (Opticora) ", 0), 0u) << name << ": " << version.out;
        const ProgramRun help = run(p.second, "-h");
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_NE(help.out.find("Usage: " + name), std::string::npos) << name << ": " << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << name;
        EXPECT_EQ(run(p.second, "--help").out, help.out) << name;
        // The word begins with "--version", so a parser that accepts prefixes would wrongly print
        // the version. The --help after it shows who wins: the trainer goes on to its help, while
        // the others stop at the unknown option with status 2 and nothing on standard output.
        const ProgramRun unknown = run(p.second, "--version-of-nothing=1 --help");
        if (name == "opticora") {
            // The trainer's words other than its screen-mode words and options
            // mean window mode: named in one line, no fault.
            EXPECT_EQ(unknown.status, 0);
            EXPECT_EQ(unknown.out.rfind("Ignoring \"--version-of-nothing=1\": ", 0), 0u) << unknown.out;
            EXPECT_NE(unknown.out.find("Usage: opticora"), std::string::npos);
            // So is a word CLI11 once handed to the standard library, whose
            // exception ended the trainer (found by fuzzing).
            const ProgramRun odd = run(p.second, "-h-list-cameras=x --help");
            EXPECT_EQ(odd.status, 0) << odd.err;
            EXPECT_EQ(odd.out.rfind("Ignoring \"-h-list-cameras=x\": ", 0), 0u) << odd.out;
            continue;
        }
        EXPECT_EQ(unknown.status, 2) << name;
        EXPECT_EQ(unknown.out, "") << name;
        // The option is named without its "=1", and the newline in the pattern makes sure nothing
        // follows it.
        EXPECT_TRUE(hasLineStarting(unknown.err, name + ": unknown option --version-of-nothing\n")) << unknown.err;
    }
}

// A bad value in the --name=value form is refused by the option's own check.
TEST(OptionForms, ValuesAfterAnEqualsSignAreChecked)
{
    struct Case {
        const char *program, *args, *message;
    };
    // Several values lie just past a limit: 256 after 255, 65536 after 65535, 101 after 100. "12x"
    // starts with a valid number, so the check must look at the whole text, and "inf" is one that
    // standard number parsing accepts, so the range has to refuse it. A message is only the start
    // of the expected line.
    const Case cases[] = {
        {"opticora", "--frames=0", "opticora: --frames: needs a whole number from 1 to"},
        {"opticora", "--frames=12x", "opticora: --frames: needs a whole number from 1 to"},
        {"opticora-eval", "-h-json=x", "opticora-eval: Could not convert: --json = x"},
        {"opticora-eval", "--method=7", "opticora-eval: --method: needs a whole number from 0 to 2"},
        {"ar-detect", "x.png --thresh=256", "ar-detect: --thresh: needs a whole number from 0 to 255"},
        {"ar-detect", "x.png --width=inf", "ar-detect: --width: needs a number above 0 and below 10000"},
        {"calibrate", "--square=-1", "calibrate: --square: needs a number above 0 and below 10000"},
        {"calibrate", "--board=1x6", "calibrate: --board: needs WxH"},
        {"record-scene", "a.scene b.avi --quality=101", "record-scene: --quality: needs a number from 1 to 100"},
        {"record-scene", "a.scene b.avi --frames=0.5", "record-scene: --frames: needs a whole number"},
        {"model-preview", "--out=x.png --angles=0 m.mqo", "model-preview: --angles: needs a whole number"},
        {"opticora-classroom", "--port=65536 --station=a=http://h/",
         "opticora-classroom: --port: needs a whole number from 0 to 65535"},
        {"opticora-classroom", "--station=a=http://h:99999/",
         "opticora-classroom: --station a: needs a port from 1 to 65535"},
        {"opticora-classroom", "--station=a=http://h/ --listen=nowhere",
         "opticora-classroom: --listen: needs a numeric address"},
        {"opticora-classroom", "--stations=/nonexistent/room.txt",
         "opticora-classroom: /nonexistent/room.txt: cannot be read"},
    };
    const auto all = programs();
    for (const Case &c : cases) {
        // Programs missing from the list are skipped, which also keeps at() below from throwing.
        if (!all.count(c.program))
            continue;
        const ProgramRun r = run(all.at(c.program), c.args);
        EXPECT_EQ(r.status, 2) << c.program << " " << c.args;
        EXPECT_TRUE(hasLineStarting(r.err, c.message)) << c.program << " " << c.args << ": " << r.err;
    }
}

TEST(OptionForms, TheTrainerListsItsCamerasWithoutAWindow)
{
    const ProgramRun r = run(programs().at("opticora"), "--list-cameras");
    EXPECT_EQ(r.status, 0) << r.err;
    // Either answer is right, depending on whether the machine running the test has a camera.
    EXPECT_TRUE(r.out.rfind("No camera found", 0) == 0 || r.out.rfind("/dev/video", 0) == 0) << r.out;
    EXPECT_EQ(r.out.find("Init() finished"), std::string::npos) << "the trainer did not start";
}

TEST(OptionForms, BothFormsGiveTheSameRun)
{
    const std::string eval = programs().at("opticora-eval");
    const ProgramRun spaced = run(eval, "--method 1 --frames 1 --na1 30");
    const ProgramRun equals = run(eval, "--method=1 --frames=1 --na1=30");
    // Two refused runs could print the same nothing and compare equal, so the first must succeed.
    ASSERT_EQ(spaced.status, 0) << spaced.err;
    EXPECT_EQ(equals.status, 0) << equals.err;
    EXPECT_EQ(equals.out, spaced.out);
    // Two forms that were both ignored would also agree; a run with other values has to print
    // something else.
    EXPECT_NE(run(eval, "--method=0 --frames=1").out, spaced.out) << "the method must reach the run";
}

}  // namespace
