/*
 * Checks how the window's language is chosen and how its texts are then looked up in message
 * catalogues. The choice is tested with a made-up environment, so the machine's own locale plays
 * no part. The lookup tests start translation with a language list and a catalogue folder, compare
 * what _() returns and stop it again, because translation is state of the whole process. Settings
 * files, catalogue folders and damaged catalogues are written to temporary places as needed.
 */
#include "platform/translate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

// The environment that fakeEnv answers from. The test fills it anew for each case, so no variable
// is carried over from one row to the next.
std::map<std::string, std::string> gEnv;

// Like getenv, gives null for a name that is not set, but an empty string for one set to nothing;
// the row with the empty LC_ALL depends on that difference. The pointer leads into gEnv and is
// good only until that entry changes.
const char *fakeEnv(const char *name)
{
    auto it = gEnv.find(name);
    return it == gEnv.end() ? nullptr : it->second.c_str();
}

// A null option or setting means it was not given. An empty wanted text means English, which needs
// no catalogue.
struct LanguageCase {
    const char *what;
    const char *option, *setting;
    std::map<std::string, std::string> env;
    const char *wanted;
};

// GNU's order: LC_ALL, LC_MESSAGES, LANG name the locale; C or none of
// them is English whatever LANGUAGE says; else LANGUAGE comes first.
TEST(ChooseLanguage, FollowsOptionSettingThenTheLocaleAsGnuProgramsDo)
{
    // English ends a list because it is always available: "ja:en:fr" is cut to "ja", and
    // "en_GB:ja" to nothing. "fr:ja" stays whole, as the choice does not look at which catalogues
    // exist. Entries that could lead out of the folder are dropped one by one, so "../x:a/b:ja"
    // still gives "ja".
    const LanguageCase cases[] = {
        {"option", "ja", nullptr, {{"LANG", "C"}}, "ja"},
        {"option en over a Japanese desktop", "en", nullptr, {{"LANG", "ja_JP.UTF-8"}}, ""},
        {"option over the setting", "en", "ja", {}, ""},
        {"setting", nullptr, "ja", {{"LANG", "C"}}, "ja"},
        {"setting C", nullptr, "C", {{"LANG", "ja_JP.UTF-8"}}, ""},
        {"LANG", nullptr, nullptr, {{"LANG", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {"nothing set", nullptr, nullptr, {}, ""},
        {"LANGUAGE alone is ignored", nullptr, nullptr, {{"LANGUAGE", "ja"}}, ""},
        {"C locale ignores LANGUAGE", nullptr, nullptr, {{"LANG", "C"}, {"LANGUAGE", "ja"}}, ""},
        {"POSIX locale ignores LANGUAGE", nullptr, nullptr, {{"LANG", "POSIX"}, {"LANGUAGE", "ja"}}, ""},
        {"LC_ALL first", nullptr, nullptr, {{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, ""},
        {"LC_MESSAGES before LANG", nullptr, nullptr, {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C"}}, "ja_JP.UTF-8"},
        {"empty LC_ALL skipped", nullptr, nullptr, {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {"LANGUAGE list", nullptr, nullptr, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:ja"}}, "fr:ja"},
        {"C.UTF-8 takes LANGUAGE", nullptr, nullptr, {{"LANG", "C.UTF-8"}, {"LANGUAGE", "ja"}}, "ja"},
        {"English ends the list", nullptr, nullptr, {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "ja:en:fr"}}, "ja"},
        {"English first", nullptr, nullptr, {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_GB:ja"}}, ""},
        {"English locale", nullptr, nullptr, {{"LANG", "en_US.UTF-8"}}, ""},
        {"no folder names", "../../etc", nullptr, {}, ""},
        {"bad entries dropped", nullptr, nullptr, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "../x:a/b:ja"}}, "ja"},
    };
    for (const LanguageCase &c : cases) {
        gEnv = c.env;
        EXPECT_EQ(chooseLanguage(c.option, c.setting, fakeEnv), c.wanted) << c.what;
    }
    gEnv.clear();
}

TEST(ChooseLanguage, ValidLanguageNames)
{
    for (const char *name : {"ja", "en", "ja_JP.UTF-8", "C", "sr@latin", "pt_BR"})
        EXPECT_TRUE(validLanguage(name)) << name;
    // A language name becomes part of the catalogue's path, so slashes, a leading dot, blanks and
    // a semicolon are refused.
    for (const char *name : {"", "../ja", "ja/x", "ja ja", ".hidden", "ja;rm"})
        EXPECT_FALSE(validLanguage(name)) << name;
}

class Translation : public testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so no later test starts out translated.
    void TearDown() override { stopTranslation(); }
};

TEST_F(Translation, JapaneseFromTheBuiltCatalogue)
{
    // The region and character set are no part of the folder's name, so "ja_JP.UTF-8" has to fall
    // back to "ja". In "fr:ja" French has no catalogue and is passed over.
    for (const char *languages : {"ja", "ja_JP.UTF-8", "ja_JP", "fr:ja"}) {
        startTranslation(languages, catalogueDir());
        ASSERT_TRUE(translating()) << languages;
        EXPECT_STREQ(_("Exit"), "終了") << languages;
        EXPECT_STREQ(_("Ready to expose"), "露光できます") << languages;
        EXPECT_STREQ(_("no text of ours"), "no text of ours") << languages;
        stopTranslation();
        EXPECT_STREQ(_("Exit"), "Exit") << languages;
    }
}

// The console writes system messages and numbers: translating the window
// must leave the process's locale, and so them, as they are.
TEST_F(Translation, LeavesTheConsoleAlone)
{
    // Copied into a string, because strerror may reuse its buffer at the next call.
    const std::string before = std::strerror(ENOENT);
    startTranslation("ja", catalogueDir());
    ASSERT_TRUE(translating());
    EXPECT_EQ(std::strerror(ENOENT), before);
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", 1234.5);
    EXPECT_STREQ(number, "1234.5");
}

TEST_F(Translation, MissingCatalogueStaysEnglishSilently)
{
    // The value is copied because the pointer from getenv may not outlive a change of the
    // variable. Whether it was set at all is checked apart from its value, since an unset variable
    // must not come back as an empty one.
    const char *old = std::getenv("LANGUAGE");
    const std::string oldValue = old ? old : "";
    for (const char *languages : {"ja", "fr", ""}) {
        startTranslation(languages, testing::TempDir() + "/no-catalogues");
        EXPECT_FALSE(translating()) << languages;
        EXPECT_STREQ(_("Exit"), "Exit") << languages;
    }
    // LANGUAGE is ours only while translating.
    startTranslation("ja", catalogueDir());
    stopTranslation();
    const char *now = std::getenv("LANGUAGE");
    EXPECT_EQ(now != nullptr, old != nullptr);
    EXPECT_EQ(now ? now : "", oldValue);
}

// The callback is a plain function, so the set to fill travels through the user pointer. Inserting
// copies the text, which therefore remains usable after translation stops.
void collect(const char *text, void *user)
{
    static_cast<std::set<std::string> *>(user)->insert(text);
}

TEST_F(Translation, EveryTranslationForTheFont)
{
    std::set<std::string> texts;
    forEachTranslation(collect, &texts);
    EXPECT_TRUE(texts.empty());   // none while English
    startTranslation("ja", catalogueDir());
    forEachTranslation(collect, &texts);
    EXPECT_TRUE(texts.count("終了"));
    EXPECT_TRUE(texts.count("参照光の入射角"));
    EXPECT_GT(texts.size(), 50u);
}

// A damaged catalogue (lengths and offsets past its end) gives what it can
// and reads nothing outside the file.
TEST_F(Translation, DamagedCatalogueReadsNothingOutside)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "damaged-locale";
    fs::create_directories(dir / "ja" / "LC_MESSAGES");
    std::ifstream in(catalogueDir() + "/ja/LC_MESSAGES/opticora.mo", std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header of a .mo file takes 28 bytes, so the offsets damaged below lie inside the data.
    ASSERT_GT(data.size(), 28u);
    struct Damage {
        size_t at;
        uint32_t value;
    };
    // In a .mo header, offset 8 holds the number of texts and 16 the position of the table of
    // translations. The three cases claim far too many texts, a table far past the end, and a
    // table starting 4 bytes before the end, where not even one 8-byte entry fits.
    const Damage damages[] = {{8, 0x7fffffffu}, {16, 0xfffffff0u}, {16, static_cast<uint32_t>(data.size() - 4)}};
    for (const Damage &d : damages) {
        std::string bad = data;
        std::memcpy(&bad[d.at], &d.value, 4);
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // translation opens it.
        std::ofstream(dir / "ja" / "LC_MESSAGES" / "opticora.mo", std::ios::binary) << bad;
        startTranslation("ja", dir.string());
        std::set<std::string> texts;
        forEachTranslation(collect, &texts);
        // A text as long as the whole file could not have come from inside it.
        for (const std::string &t : texts)
            EXPECT_LT(t.size(), data.size());
        stopTranslation();
    }
    // Five bytes are less than the header itself, so no text may be given.
    std::ofstream(dir / "ja" / "LC_MESSAGES" / "opticora.mo", std::ios::binary) << "short";
    startTranslation("ja", dir.string());
    std::set<std::string> texts;
    forEachTranslation(collect, &texts);
    EXPECT_TRUE(texts.empty());
}

TEST(LanguageSetting, FromTheWindowSection)
{
    const std::string path = testing::TempDir() + "/language.ini";
    // The entry under [Table] comes first on purpose: a reader that ignored sections would return
    // "fr".
    std::ofstream(path) << "[Table]\nLanguage=fr\n[Window]\nLanguage = ja\n";
    EXPECT_EQ(languageSetting(path.c_str()), "ja");
    std::ofstream(path) << "[Window]\n;Language=ja\n";
    EXPECT_EQ(languageSetting(path.c_str()), "");
    EXPECT_EQ(languageSetting((testing::TempDir() + "/none.ini").c_str()), "");
}

}  // namespace

// --lang takes only a language the window can speak: a name with no
// catalogue would quietly give English.
TEST(KnownLanguages, EnglishAndTheCataloguesOfTheFolder)
{
    // "jp" is the country and not the language, so it must be refused instead of quietly giving
    // English. "C" counts as English.
    const struct {
        const char *name;
        bool known;
    } cases[] = {{"en", true}, {"C", true}, {"ja", true}, {"ja_JP.UTF-8", true}, {"jp", false}, {"fr", false}};
    for (const auto &c : cases)
        EXPECT_EQ(knownLanguage(c.name, catalogueDir()), c.known) << c.name;
    EXPECT_EQ(knownLanguages(catalogueDir()), "en, ja");

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/opticora-locale-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    // "ja" is made before "de" but listed after it, so the order does not follow creation. The
    // files hold no real catalogue: for the list it is enough that one exists.
    for (const char *name : {"ja", "de", "empty"}) {
        const std::string messages = dir + "/" + name + "/LC_MESSAGES";
        std::filesystem::create_directories(messages);
        if (std::string(name) != "empty")
            std::ofstream(messages + "/opticora.mo") << "catalogue";
    }
    EXPECT_EQ(knownLanguages(dir), "en, de, ja") << "a folder without the catalogue is no language";
    // No "de_AT" folder exists; the name is known through "de".
    EXPECT_TRUE(knownLanguage("de_AT", dir));
    EXPECT_FALSE(knownLanguage("empty", dir));
    EXPECT_EQ(knownLanguages(dir + "/none"), "en");
    std::filesystem::remove_all(dir);
}
