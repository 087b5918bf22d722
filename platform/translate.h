#pragma once
// The window's texts in the trainee's language, through gettext. Only what a
// window draws is translated, at the moment it draws it: tables keep their
// English texts (console lines, files and logs use them as they are), marked
// with N_ so that xgettext finds them.
//
// Adding a language is a po/<lang>.po file; the build turns it into
// <locale dir>/<lang>/LC_MESSAGES/opticora.mo.

#include <string>

// Marks a text for the catalogue without translating it.
#define N_(text) text

// The language the window speaks, from the first that names one: --lang,
// Language= in the [Window] section of the configuration, then the
// environment as GNU programs read it (LC_ALL, LC_MESSAGES, LANG give the
// locale; "C", "POSIX" or none of them means English whatever LANGUAGE says;
// else LANGUAGE, a colon-separated list, if set, else the locale's language).
// Gives a gettext language list ("ja", "ja_JP:ja"), or "" for English.
// "en", "C" and "POSIX" as an option or a setting mean English.
std::string chooseLanguage(const char *option, const char *setting, const char *(*getEnv)(const char *name));

// The trainer's --lang, "" when not given.
extern std::string gLanguageOption;
// Whether name is a language --lang takes: "en", "ja", "ja_JP.UTF-8", ...
bool validLanguage(const std::string &name);
// Whether the window can speak it: English, or a language with a catalogue
// in localeDir ("ja_JP.UTF-8" finds "ja", as gettext does).
bool knownLanguage(const std::string &name, const std::string &localeDir);
// "en, ja": English, then every language with a catalogue in localeDir.
std::string knownLanguages(const std::string &localeDir);

// Starts translating into languages (chooseLanguage's list; "" for none)
// from the catalogues in localeDir. Without a catalogue for any of them
// every text stays English, silently. Leaves the process's locale alone, so
// that numbers and system messages on the console never change.
void startTranslation(const std::string &languages, const std::string &localeDir);
// Back to English (tests).
void stopTranslation();

// The folder of the catalogues: <prefix>/share/locale beside an installed
// program, else the build tree's.
std::string catalogueDir();

// The configuration's language setting ("" when none): Language= in [Window]
// of the file at path (a data path, mapped as every other).
std::string languageSetting(const char *path);

// The text in the window's language; the text itself when untranslated.
const char *translate(const char *text);
#define _(text) translate(text)

// The text in the window's language when translated is set, else as it is:
// for texts built alike for the window and for the console or the files.
const char *translateIf(bool translated, const char *text);

// Whether a catalogue is in use.
bool translating();

// Calls take(text) for every translation of the catalogue in use, so that a
// font can load the glyphs they need.
void forEachTranslation(void (*take)(const char *text, void *user), void *user);
