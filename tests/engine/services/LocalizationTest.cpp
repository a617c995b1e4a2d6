// Language tables: what a damaged, missing or partial table shows, the system locale's
// language, the start language and placeholders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/services/Localization.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes the given files, name to text, into a folder of its own and removes the folder with the
// object. A Localization has to load it while the object lives.
class TableFolder {
public:
    explicit TableFolder(const std::map<std::string, std::string>& files) {
        // The object's address keeps folders apart that live at the same time in one process. An
        // earlier run may have left a folder of the same name, so it is removed first and no stray
        // table gets loaded.
        _path = fs::temp_directory_path() /
                ("zentak-l10n-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(_path);
        fs::create_directories(_path);
        // Each stream is a temporary that closes at the end of its statement, so the texts are
        // complete on disk before anything loads them.
        for (const auto& [name, text] : files) std::ofstream(_path / name) << text;
    }
    ~TableFolder() { fs::remove_all(_path); }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

const char* kEnglish = R"({"Language.Name": "English", "Menu.Play": "PLAY", "Menu.Quit": "QUIT",
                           "Only.English": "only here"})";
// Leaves out "Menu.Quit" and "Only.English", the gaps that English has to fill.
const char* kGerman = R"({"Language.Name": "Deutsch", "Menu.Play": "SPIELEN"})";

// `files` is what the folder holds, and `languages` is compared with Languages() in order, so "de"
// has to come before "en".
struct TableCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::vector<std::string> languages;
    std::string play, quit;  // "Menu.Play" and "Menu.Quit" once German is asked for
    const char* logged;      // a warning that names the fault; null for none
};

// A file that does not parse, or whose top level is not an object, yields no language at all.
// Single bad entries cost only themselves: in WrongTypedEntries the number under "Menu.Play" is
// dropped, so English supplies PLAY, while ENDE still comes from the German table. Without an
// English table a gap shows its own key, as "Menu.Quit" does in NoEnglish.
const TableCase kTables[] = {
    {"BothTables",
     {{"en.json", kEnglish}, {"de.json", kGerman}},
     {"de", "en"},
     "SPIELEN",
     "QUIT",
     nullptr},
    {"DamagedGerman",
     {{"en.json", kEnglish}, {"de.json", R"({"Menu.Play": "SPIE)"}},
     {"en"},
     "PLAY",
     "QUIT",
     "de.json left out"},
    {"GermanNotAnObject",
     {{"en.json", kEnglish}, {"de.json", R"(["SPIELEN"])"}},
     {"en"},
     "PLAY",
     "QUIT",
     "not a JSON object"},
    {"WrongTypedEntries",
     {{"en.json", kEnglish}, {"de.json", R"({"Menu.Play": 5, "Menu.Quit": "ENDE"})"}},
     {"de", "en"},
     "PLAY",
     "ENDE",
     "1 entries are not texts"},
    {"NoEnglish", {{"de.json", kGerman}}, {"de"}, "SPIELEN", "Menu.Quit", "no English table"},
    {"NoTablesAtAll", {}, {}, "Menu.Play", "Menu.Quit", "no English table"},
    {"OtherFilesIgnored",
     {{"en.json", kEnglish}, {"de.json", kGerman}, {"notes.txt", "x"}, {"de_backup.json", "{}"}},
     {"de", "en"},
     "SPIELEN",
     "QUIT",
     nullptr},
};

class LocalizationTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(LocalizationTables, ShowEnglishBehindEveryGapAndLogOneLine) {
    const TableCase& c = GetParam();
    TableFolder folder(c.files);
    // Captures before the load, because the warnings about bad tables come from LoadFolder.
    LogCapture log;
    Localization l10n;
    l10n.LoadFolder(folder.Path());
    EXPECT_EQ(l10n.Languages(), c.languages);
    const bool german = l10n.SetLanguage("de");
    // SetLanguage accepts a language exactly when it has a table, so the two answers have to agree
    // in each case.
    EXPECT_EQ(german, l10n.HasLanguage("de"));
    EXPECT_EQ(l10n.Translate("Menu.Play"), c.play);
    EXPECT_EQ(l10n.Translate("Menu.Quit"), c.quit);
    EXPECT_EQ(l10n.Translate("Not.A.Term"), "Not.A.Term") << "a gap shows, never blank";
    if (c.logged) {
        EXPECT_EQ(log.Count(c.logged, LogLevel::Warning), 1);
        if (!german) {
            EXPECT_EQ(l10n.Language(), "en") << "a missing table leaves the language alone";
        }
    } else {
        EXPECT_EQ(log.Count("localization", LogLevel::Warning), 0);
    }
}

// The case names become part of the test names, and GoogleTest takes only letters, digits and
// underscores there, each name once.
INSTANTIATE_TEST_SUITE_P(Folders, LocalizationTables, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<TableCase>& table) {
                             return std::string(table.param.name);
                         });

// A folder that does not exist acts like one without tables: no languages, keys shown as they are,
// and at least one warning.
TEST(Localization, AMissingFolderLeavesTermsShowingThemselves) {
    LogCapture log;
    Localization l10n;
    l10n.LoadFolder(fs::temp_directory_path() / "zentak-l10n-nowhere");
    EXPECT_TRUE(l10n.Languages().empty());
    EXPECT_EQ(l10n.Translate("Menu.Play"), "Menu.Play");
    EXPECT_GE(log.Count("localization", LogLevel::Warning), 1);
}

// Three calls make one change. The first moves to German, the second finds German already set and
// still answers true, and the third is refused for want of a table.
TEST(Localization, SwitchingRaisesTheChangeOnceAndNamesLanguagesInTheirOwnWords) {
    TableFolder folder({{"en.json", kEnglish}, {"de.json", kGerman}});
    Localization l10n;
    l10n.LoadFolder(folder.Path());
    int changes = 0;
    // The event is a static member and not part of l10n. Subscribing after the load keeps anything
    // raised by loading out of the count.
    Subscription s = Localization::LanguageChanged.Subscribe([&] { ++changes; });
    EXPECT_TRUE(l10n.SetLanguage("de"));
    EXPECT_TRUE(l10n.SetLanguage("de"));
    EXPECT_FALSE(l10n.SetLanguage("fr"));
    EXPECT_EQ(changes, 1);
    // The name is the table's own "Language.Name" text; a code without a table, such as "fr",
    // comes back unchanged.
    EXPECT_EQ(l10n.NameOf("de"), "Deutsch");
    EXPECT_EQ(l10n.NameOf("en"), "English");
    EXPECT_EQ(l10n.NameOf("fr"), "fr");
    // TextIn looks in the one table and gives an empty text for a gap, where Translate goes on to
    // English.
    EXPECT_EQ(l10n.TextIn("de", "Only.English"), "") << "a table's own texts only";
    EXPECT_EQ(l10n.Translate("Only.English"), "only here");
}

struct LocaleCase {
    const char* locale;
    const char* language;
};
// The part before "_", "-" or "@" counts if it has two or three letters, and comes back in lower
// case. So "DE_de" gives "de" and "deu_DE" keeps "deu", while "d" is too short, "abcd" too long
// and "de1" holds a digit. The C and POSIX locales name no language.
const LocaleCase kLocales[] = {
    {"de_DE.UTF-8", "de"}, {"de", "de"},       {"en_US", "en"},   {"DE_de", "de"},
    {"pt-BR", "pt"},       {"sr@latin", "sr"}, {"deu_DE", "deu"}, {"C", ""},
    {"POSIX", ""},         {"C.UTF-8", ""},    {"", ""},          {"d", ""},
    {"1234", ""},          {"de1_DE", ""},     {"abcd_EF", ""},   {"_DE", ""},
};

TEST(LocaleLanguage, TakesTheLanguagePartOfALocale) {
    for (const LocaleCase& c : kLocales)
        EXPECT_EQ(Localization::LanguageOfLocale(c.locale), c.language) << c.locale;
}

struct SystemCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* language;  // with tables for "en" and "de"
};
// LC_ALL goes before LC_MESSAGES, and that before LANG. The LANGUAGE list goes ahead of them
// unless the locale is C: in "fr:de:en" French has no table, so German is taken and the "en_US" in
// LANG no longer matters. An empty result means that no language with a table was found.
const SystemCase kSystems[] = {
    {"Lang", {{"LANG", "de_DE.UTF-8"}}, "de"},
    {"MessagesBeforeLang", {{"LC_MESSAGES", "de_AT"}, {"LANG", "en_US"}}, "de"},
    {"AllBeforeMessages", {{"LC_ALL", "en_GB"}, {"LC_MESSAGES", "de_DE"}}, "en"},
    {"ListSkipsLanguagesWithoutTables", {{"LANGUAGE", "fr:de:en"}, {"LANG", "en_US"}}, "de"},
    {"ListIgnoredUnderTheCLocale", {{"LANGUAGE", "de"}, {"LC_ALL", "C"}}, ""},
    {"EmptyValuesAreUnset", {{"LC_ALL", ""}, {"LANG", "de_CH"}}, "de"},
    {"NoTable", {{"LANG", "fr_FR.UTF-8"}}, ""},
    {"Nothing", {}, ""},
};

class SystemLanguage : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemLanguage, FollowsTheEnvironmentInItsOrder) {
    TableFolder folder({{"en.json", kEnglish}, {"de.json", kGerman}});
    Localization l10n;
    l10n.LoadFolder(folder.Path());
    const auto& env = GetParam().environment;
    // Takes the place of the process environment, so the result does not depend on the machine
    // running the test. As with getenv, null means unset; the pointers stay good because the map
    // belongs to the test's parameter.
    const auto lookup = [&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(l10n.SystemLanguage(lookup), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Environments, SystemLanguage, ::testing::ValuesIn(kSystems),
                         [](const ::testing::TestParamInfo<SystemCase>& system) {
                             return std::string(system.param.name);
                         });

struct StartCase {
    const char* chosen;
    const char* system;  // LANG
    const char* started;
};
// An empty `chosen` stands for no stored choice. In the last row the choice matches no table and
// LANG is empty, which counts as unset, so English is left.
const StartCase kStarts[] = {
    {"de", "en_US.UTF-8", "de"},  // the player's choice over the system's
    {"en", "de_DE.UTF-8", "en"}, {"", "de_DE.UTF-8", "de"},  // no choice: the system's
    {"xx", "de_DE.UTF-8", "de"},                             // a stored choice without a table
    {"", "fr_FR", "en"},                                     // neither: English
    {"../de", "", "en"},
};

TEST(StartLanguage, ThePlayersChoiceThenTheSystemsThenEnglish) {
    TableFolder folder({{"en.json", kEnglish}, {"de.json", kGerman}});
    for (const StartCase& c : kStarts) {
        // A new object for each case, so the language set by one row cannot pass for the result of
        // the next.
        Localization l10n;
        l10n.LoadFolder(folder.Path());
        const std::string lang = c.system;
        // Variables other than LANG look unset, which leaves LANG alone to decide the system's
        // language.
        const auto lookup = [&lang](const char* name) -> const char* {
            return std::string_view(name) == "LANG" ? lang.c_str() : nullptr;
        };
        EXPECT_EQ(l10n.ApplyStartLanguage(c.chosen, lookup), c.started) << c.chosen << c.system;
        EXPECT_EQ(l10n.Language(), c.started);
    }
}

TEST(Placeholders, ArgumentsGoWhereTheLanguagePutsThem) {
    TableFolder folder({{"en.json", R"({"Round": "ROUND {0}", "Two": "{1} of {0}, {0}"})"},
                        {"de.json", R"({"Round": "{0}. RUNDE"})"}});
    // Tr() is given no Localization, so the test has to load its tables into the shared current
    // one.
    Localization& l10n = Localization::Current();
    l10n.LoadFolder(folder.Path());
    l10n.SetLanguage("de");
    EXPECT_EQ(Tr("Round", {"3"}), "3. RUNDE");
    EXPECT_EQ(Tr("Two", {"5", "2"}), "2 of 5, 5") << "English behind the gap, both filled";
    // The inserted text contains a placeholder itself. A second pass over the result would replace
    // it again and never come to an end, or lose the text.
    EXPECT_EQ(Tr("Round", {"{0}"}), "{0}. RUNDE") << "an argument is not read again";
    // A placeholder without an argument stays visible as written.
    EXPECT_EQ(Tr("Round", {}), "{0}. RUNDE");
    // Puts the real tables and English back into the shared object; otherwise later tests in this
    // process would read the tables of this one.
    l10n.LoadFolder(AssetFolder() / "localization");
    l10n.SetLanguage("en");
}

}  // namespace
}  // namespace engine
