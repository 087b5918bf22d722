#pragma once
// The command line of the trainer and of every tool, the way GNU tools take
// theirs: --name=value or --name value, -h and --help, --version, an option
// given twice counts the last time, and a bad command line ends with one line
// naming the fault and status 2.
//
// A program sets up its CLI::App with commandLineInit, adds one line per
// option (checked with the validators below where it is a number) and calls
// commandLineParse.

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// name: the program as messages and --version name it; about: the first
// paragraph of --help.
void commandLineInit(CLI::App &app, const char *name, const char *about);

// The app that `kept` holds, built by `build` on the first call and kept for
// later parses, since building costs more than parsing (a fuzzer parses
// millions of command lines). CLI11's clear() leaves its record of parsed
// options, so once that has grown long the app is built anew.
CLI::App &keptApp(std::unique_ptr<CLI::App> &kept, const std::function<void(CLI::App &)> &build);

// Returns -1 to go on, else the status to exit with: 0 after --help or
// --version (printed on standard output), 2 after a bad command line (told on
// standard error). Arguments that are no option are a fault unless `words` is
// given: then they are kept there in order, as are the `literalWords` (words
// that look like options but belong to the program, e.g. "-full").
int commandLineParse(CLI::App &app, int argc, char **argv, std::vector<std::string> *words = nullptr,
                     const std::vector<std::string> &literalWords = {});

// Numbers checked as text, before conversion: finite, in range, and for
// wholeIn an integer. The message names the range.
CLI::Validator wholeIn(long long low, long long high);
CLI::Validator numberIn(double low, double high);       // low <= x <= high
CLI::Validator numberBetween(double low, double high);  // low < x < high

// The whole text as a finite number (strtod); false otherwise.
bool commandLineNumber(const std::string &text, double &value);

// "WxH" with both sides whole numbers from low to high.
bool commandLineSize(const std::string &text, int low, int high, int &width, int &height);

// Any other check of an option's text: `wanted` completes "needs ...".
CLI::Validator textCheck(const std::string &wanted, std::function<bool(const std::string &)> ok);
