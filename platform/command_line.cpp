// The command line of the trainer and of every tool, over CLI11.
//
// [SECTION] Words and numbers - helpers of the parse and its messages
// [SECTION] The app and its parse
// [SECTION] Values and validators

#include "platform/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

//-----------------------------------------------------------------------------
// [SECTION] Words and numbers
//-----------------------------------------------------------------------------

namespace {

std::string numberText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

bool readWhole(const std::string &text, long long &value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE;
}

// An argument that CLI11 reads as an option: "--name", "--name=value", "-x...";
// a lone "-" and negative numbers are values.
bool looksLikeOption(const std::string &arg)
{
    if (arg.size() < 2 || arg[0] != '-')
        return false;
    return arg[1] == '-' || !std::isdigit(static_cast<unsigned char>(arg[1]));
}

std::string optionName(const std::string &arg)
{
    if (arg[1] == '-')
        return arg.substr(0, arg.find('='));
    return arg.substr(0, 2);
}

int fault(const CLI::App &app, const std::string &text)
{
    const std::string &name = app.get_name();
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name.c_str(), text.c_str(),
                 name.c_str());
    return 2;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The app and its parse
//-----------------------------------------------------------------------------

void commandLineInit(CLI::App &app, const char *name, const char *about)
{
    app.name(name);
    app.description(about);
    app.allow_extras(true);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", std::string(name) + " (Opticora) " OPTICORA_VERSION);
    app.get_formatter()->column_width(32);
}

CLI::App &keptApp(std::unique_ptr<CLI::App> &kept, const std::function<void(CLI::App &)> &build)
{
    // CLI11's record of parsed options grows with every parse of a kept app: past this many entries it is
    // built anew, so a long session's memory stays bounded.
    const size_t PARSE_RECORD_MAX = 4096;
    if (!kept || kept->parse_order().size() > PARSE_RECORD_MAX) {
        kept.reset(new CLI::App);
        build(*kept);
    }
    return *kept;
}

int commandLineParse(CLI::App &app, int argc, char **argv, std::vector<std::string> *words,
                     const std::vector<std::string> &literalWords)
{
    // A literal word travels through CLI11 behind a byte no option starts
    // with, so it stays a word in its place.
    const char LITERAL = '\x1f';
    std::vector<std::string> args;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const bool literal =
            words && !optionsEnded && std::find(literalWords.begin(), literalWords.end(), arg) != literalWords.end();
        // Every unknown option is named as such, wherever it stands: CLI11
        // would take one after a valued option for its value.
        const bool option = !literal && !optionsEnded && arg != "--" && looksLikeOption(arg);
        const CLI::Option *known = option ? app.get_option_no_throw(optionName(arg)) : nullptr;
        if (option && !known)
            return fault(app, "unknown option " + (arg[1] == '-' ? optionName(arg) : arg));
        // CLI11 would read "--flag=text" as a count and throw on the text.
        if (known && arg[1] == '-' && arg.find('=') != std::string::npos && known->get_expected_max() == 0)
            return fault(app, optionName(arg) + " takes no value");
        optionsEnded = optionsEnded || arg == "--";
        args.push_back(literal ? LITERAL + arg : arg);
    }
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp &) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion &e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::Success &) {
        return 0;  // an option that did its work (a listing) and ends the run
    } catch (const CLI::ArgumentMismatch &e) {
        // "--name: 1 required TYPE missing" says less than it could.
        const std::string what = e.what();
        if (what.find(" missing") != std::string::npos)
            return fault(app, what.substr(0, what.find(':')) + " needs a value");
        return fault(app, what);
    } catch (const CLI::ParseError &e) {
        return fault(app, e.what());
    } catch (const std::exception &e) {
        // CLI11 converts some texts with the standard library, which throws
        // its own errors ("-h-x=y" reaches std::stoll): still a bad command line.
        return fault(app, std::string("cannot read the command line (") + e.what() + ")");
    }
    std::vector<std::string> rest = app.remaining();
    rest.erase(std::remove(rest.begin(), rest.end(), "--"), rest.end());
    if (!words) {
        if (!rest.empty())
            return fault(app, "unexpected argument " + rest.front());
        return -1;
    }
    words->clear();
    for (const std::string &word : rest)
        words->push_back(word[0] == LITERAL ? word.substr(1) : word);
    return -1;
}

//-----------------------------------------------------------------------------
// [SECTION] Values and validators
//-----------------------------------------------------------------------------

// False for an empty or partly read text, an overflow, a NaN or an infinity.
bool commandLineNumber(const std::string &text, double &value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno != ERANGE && std::isfinite(value);
}

bool commandLineSize(const std::string &text, int low, int high, int &width, int &height)
{
    const size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !readWhole(text.substr(0, x), w) || !readWhole(text.substr(x + 1), h) ||
        w < low || w > high || h < low || h > high)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

CLI::Validator wholeIn(long long low, long long high)
{
    return textCheck("a whole number from " + std::to_string(low) + " to " + std::to_string(high),
                       [=](const std::string &text) {
                           long long v = 0;
                           return readWhole(text, v) && v >= low && v <= high;
                       });
}

CLI::Validator numberIn(double low, double high)
{
    return textCheck("a number from " + numberText(low) + " to " + numberText(high), [=](const std::string &text) {
        double v = 0;
        return commandLineNumber(text, v) && v >= low && v <= high;
    });
}

CLI::Validator numberBetween(double low, double high)
{
    return textCheck("a number above " + numberText(low) + " and below " + numberText(high),
                       [=](const std::string &text) {
                           double v = 0;
                           return commandLineNumber(text, v) && v > low && v < high;
                       });
}

CLI::Validator textCheck(const std::string &wanted, std::function<bool(const std::string &)> ok)
{
    return CLI::Validator(
        [=](std::string &text) { return ok(text) ? std::string() : "needs " + wanted + ", not \"" + text + "\""; },
        "", "");
}
