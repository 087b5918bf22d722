// The window's texts in the trainee's language, through gettext.
//
// [SECTION] Catalogue files - entries, languages on offer, the .mo file's words
// [SECTION] Choosing a language
// [SECTION] Starting and stopping
// [SECTION] Lookups

#include "platform/translate.h"

#include "platform/debug_output.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <libintl.h>
#include <locale.h>
#include <sys/stat.h>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Catalogue files
//-----------------------------------------------------------------------------

namespace {

const char DOMAIN[] = "opticora";            // the gettext domain: po/ja.po installs as opticora.mo
const size_t MAX_CATALOGUE_SIZE = 16 << 20;  // bytes: far above any catalogue of ours; a larger file is not read

bool gOn = false;
locale_t gLocale = nullptr;
std::string gCatalogue;            // the .mo file in use
bool gHadLanguage = false;         // LANGUAGE before we set it
std::string gOldLanguage;

// Letters, digits and the separators of a locale name: a language never
// names a folder outside the catalogues'.
bool validEntry(const std::string &entry)
{
    if (entry.empty() || entry.size() > 32 || entry[0] == '.')
        return false;
    for (char c : entry)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("_.@-", c))
            return false;
    return true;
}

bool isEnglish(const std::string &entry)
{
    // A separator must follow "en", so "en_GB" and "en.UTF-8" are English but "enm" is not.
    return entry == "C" || entry == "POSIX" ||
           (entry.compare(0, 2, "en") == 0 && (entry.size() == 2 || std::strchr("_.@", entry[2])));
}

// The list's valid entries up to the first English one: English is the
// texts' own language, so nothing after it is looked for.
std::string cleanList(const std::string &list)
{
    // "ja_JP:../x:en:fr" gives "ja_JP": the second entry is invalid and dropped, and "en" ends the
    // list before "fr". A list starting with English gives "".
    std::string kept;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(start, end - start);
        if (isEnglish(entry))
            break;
        if (validEntry(entry))
            kept += (kept.empty() ? "" : ":") + entry;
        start = end + 1;
    }
    return kept;
}

bool isFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The catalogue gettext opens for an entry: ja_JP.UTF-8@x, then without the
// codeset and modifier, then the bare language.
std::string catalogueFor(const std::string &entry, const std::string &localeDir)
{
    // "ja_JP.UTF-8" gives "ja_JP.UTF-8", "ja_JP" and "ja". Without a separator, find_first_of
    // returns npos and the name stays whole.
    std::string names[3] = {entry, entry.substr(0, entry.find_first_of(".@")), entry.substr(0, entry.find_first_of("_.@"))};
    for (const std::string &name : names) {
        const std::string path = localeDir + "/" + name + "/LC_MESSAGES/" + DOMAIN + ".mo";
        if (!name.empty() && isFile(path))
            return path;
    }
    return "";
}

uint32_t word(const std::string &data, size_t at, bool swapped)
{
    uint32_t w;
    // Copied because the offset may not be aligned for a uint32_t. The caller must have checked
    // that four bytes lie there.
    std::memcpy(&w, data.data() + at, 4);
    return swapped ? __builtin_bswap32(w) : w;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Choosing a language
//-----------------------------------------------------------------------------

std::string gLanguageOption;

bool validLanguage(const std::string &name)
{
    return isEnglish(name) || validEntry(name);
}

std::string knownLanguages(const std::string &localeDir)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(localeDir.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name[0] != '.' && isFile(localeDir + "/" + name + "/LC_MESSAGES/" + DOMAIN + ".mo"))
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::string known = "en";
    for (const std::string &name : names)
        known += ", " + name;
    return known;
}

bool knownLanguage(const std::string &name, const std::string &localeDir)
{
    return isEnglish(name) || (validEntry(name) && !catalogueFor(name, localeDir).empty());
}

std::string chooseLanguage(const char *option, const char *setting, const char *(*getEnv)(const char *name))
{
    // A non-empty option or setting decides alone: if cleaning leaves nothing of it, the result is
    // English and the environment is not asked.
    if (option && *option)
        return cleanList(option);
    if (setting && *setting)
        return cleanList(setting);
    const char *locale = nullptr;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = getEnv(name);
        // Variables set to an empty string are passed over as if unset.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0)
        return "";
    const char *language = getEnv("LANGUAGE");
    return cleanList(language && *language ? language : locale);
}

//-----------------------------------------------------------------------------
// [SECTION] Starting and stopping
//-----------------------------------------------------------------------------

void startTranslation(const std::string &languages, const std::string &localeDir)
{
    // Stopping first puts the user's LANGUAGE back, so that the value saved below is not one set
    // by an earlier start.
    stopTranslation();
    std::string first;
    size_t start = 0;
    // Finds one existing catalogue to know that translating is worthwhile; gettext then makes its
    // own search with the whole list.
    while (first.empty() && start < languages.size()) {
        size_t end = languages.find(':', start);
        if (end == std::string::npos)
            end = languages.size();
        first = catalogueFor(languages.substr(start, end - start), localeDir);
        start = end + 1;
    }
    if (first.empty()) {
        if (!languages.empty())
            debugPrint("window texts: no catalogue for %s in %s, English\n", languages.c_str(), localeDir.c_str());
        return;
    }
    // Our own C.UTF-8 for the lookups only: the process keeps the C locale,
    // and LANGUAGE picks the catalogue.
    gLocale = newlocale(LC_MESSAGES_MASK, "C.UTF-8", nullptr);
    // Nothing has been changed yet, so a failure here simply leaves the texts English.
    if (!gLocale)
        return;
    const char *old = std::getenv("LANGUAGE");
    gHadLanguage = old != nullptr;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    gOldLanguage = old ? old : "";
    setenv("LANGUAGE", languages.c_str(), 1);
    bindtextdomain(DOMAIN, localeDir.c_str());
    // Translations come back in UTF-8 whatever encoding the catalogue was written in.
    bind_textdomain_codeset(DOMAIN, "UTF-8");
    gCatalogue = first;
    gOn = true;
    debugPrint("window texts: %s from %s\n", languages.c_str(), first.c_str());
}

void stopTranslation()
{
    if (!gOn)
        return;
    gOn = false;
    gCatalogue.clear();
    freelocale(gLocale);
    gLocale = nullptr;
    if (gHadLanguage)
        setenv("LANGUAGE", gOldLanguage.c_str(), 1);
    else
        unsetenv("LANGUAGE");
}

std::string catalogueDir()
{
    if (const char *dir = std::getenv("OPTICORA_LOCALE_DIR"))
        return dir;
    const std::string data = installDataDir();
    // "/usr/share/opticora" gives "/usr/share/locale".
    if (!data.empty())
        return data.substr(0, data.rfind('/')) + "/locale";
    return OPTICORA_BUILD_LOCALE_DIR;
}

std::string languageSetting(const char *path)
{
    char value[128] = "";
    readProfileString("Window", "Language", "", value, sizeof value, findPath(path).c_str());
    return value;
}

//-----------------------------------------------------------------------------
// [SECTION] Lookups
//-----------------------------------------------------------------------------

const char *translate(const char *text)
{
    // Empty text must not reach gettext, which answers it with the catalogue's header entry.
    if (!gOn || !text || !*text)
        return text;
    // uselocale changes the calling thread only, and the former locale is put back before
    // returning.
    locale_t before = uselocale(gLocale);
    const char *translated = dgettext(DOMAIN, text);
    uselocale(before);
    return translated;
}

const char *translateIf(bool translated, const char *text)
{
    return translated ? translate(text) : text;
}

bool translating()
{
    return gOn;
}

void forEachTranslation(void (*take)(const char *text, void *user), void *user)
{
    if (!gOn)
        return;
    std::ifstream in(gCatalogue, std::ios::binary);
    std::string data;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The .mo header read below is seven 32-bit words, 28 bytes.
    if (data.size() < 28 || data.size() > MAX_CATALOGUE_SIZE)
        return;
    const uint32_t magic = word(data, 0, false);
    // The magic number read back to front means the file has the other byte order, so each later
    // word is swapped.
    const bool swapped = magic == 0xde120495u;
    if (!swapped && magic != 0x950412deu)
        return;
    const uint64_t count = word(data, 8, swapped);
    const uint64_t table = word(data, 16, swapped);   // translations: length, offset
    // In 64 bits these sums of 32-bit values cannot wrap round and slip past the check.
    if (table + count * 8 > data.size())
        return;
    for (uint64_t i = 0; i < count; i++) {
        const uint64_t length = word(data, table + i * 8, swapped);
        const uint64_t offset = word(data, table + i * 8 + 4, swapped);
        // Equality is refused too: the terminating NUL after the text must also lie inside the
        // file.
        if (offset + length >= data.size())
            continue;
        // Plural forms are separated by NULs: each is a text.
        const std::string text = data.substr(offset, length);
        // "a", NUL, "b" gives two calls. The pointer passed to take lives only for that call, so
        // take must copy what it keeps.
        for (size_t at = 0; at <= text.size();) {
            const size_t end = std::min(text.find('\0', at), text.size());
            take(text.substr(at, end - at).c_str(), user);
            at = end + 1;
        }
    }
}
