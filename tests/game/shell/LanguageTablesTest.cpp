// The shipped language tables against the code: every term the game's code names exists in
// English and in German, both tables hold the same terms, and the glyph atlas can draw every
// character they use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/render/Font.h"
#include "engine/services/Localization.h"

namespace {

namespace fs = std::filesystem;

// Each test loads both tables afresh and takes the areas, the part of a term before its first dot,
// from the English one. TermsInCode() filters the literals it scans by those areas, so it depends
// on SetUp() having run.
class LanguageTables : public ::testing::Test {
protected:
    void SetUp() override {
        l10n.LoadFolder(engine::AssetFolder() / "localization");
        ASSERT_TRUE(l10n.HasLanguage("en"));
        ASSERT_TRUE(l10n.HasLanguage("de"));
        // "Settings.Title" yields the area "Settings". A term without a dot yields itself whole,
        // because find() then returns npos and substr() takes everything.
        for (const std::string& term : l10n.Terms("en"))
            areas.insert(term.substr(0, term.find('.')));
    }
    // The literals of the game's sources that name a term: "Area.Term" of an area the tables
    // know, and whatever Tr() is given.
    std::map<std::string, std::string> TermsInCode() const {
        // Needs a leading capital and at least one dot, so "Settings.Title" matches and "en" does
        // not. File names such as "SettingsPanel.cpp" match too, which is why the area check below
        // is needed.
        const std::regex literal(R"re("([A-Z][A-Za-z0-9]*(?:\.[A-Za-z0-9]+)+)")re");
        // Takes whatever is quoted as the first argument of Tr(), with no area check, so a term
        // whose whole area is absent from the tables is still found.
        const std::regex trCall(R"re(\bTr\(\s*"([^"]+)")re");
        std::map<std::string, std::string> found;  // term -> where
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(ZENTAK_SOURCE_DIR) / "game")) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end;
                 ++it) {
                const std::string term = (*it)[1];
                // emplace() keeps the first file seen for a term, so a failure names one place
                // that uses it, not each of them.
                if (areas.count(term.substr(0, term.find('.'))))
                    found.emplace(term, path.filename().string());
            }
            for (std::sregex_iterator it(source.begin(), source.end(), trCall), end; it != end;
                 ++it)
                if (const std::string term = (*it)[1]; !term.ends_with('.'))  // a prefix
                    found.emplace(term, path.filename().string());
        }
        return found;
    }

    engine::Localization l10n;
    std::set<std::string> areas;
};

TEST_F(LanguageTables, EveryTermTheCodeNamesIsInBothLanguages) {
    std::map<std::string, std::string> terms = TermsInCode();
    // Without this guard a scan that found nothing would leave the loop below with hardly anything
    // to check, and the test would pass.
    ASSERT_TRUE(terms.count("Settings.Title")) << "the scan finds the code's terms";
    // Terms built from the quality levels' names.
    for (const std::string& level : engine::Application::QualityLevelNames())
        terms.emplace("Settings.Quality." + level, "SettingsPanel.cpp");
    // An empty text counts as missing, so a term that is listed but left blank fails as well.
    for (const auto& [term, where] : terms)
        for (const char* code : {"en", "de"})
            EXPECT_FALSE(l10n.TextIn(code, term).empty())
                << where << " names \"" << term << "\", which the " << code << " table lacks";
}

TEST_F(LanguageTables, BothLanguagesHoldTheSameTerms) {
    // Both directions are compared, since a single pass over the English terms would not notice a
    // term that only German has.
    const auto en = l10n.Terms("en"), de = l10n.Terms("de");
    const std::set<std::string> english(en.begin(), en.end()), german(de.begin(), de.end());
    for (const std::string& term : english)
        EXPECT_TRUE(german.count(term)) << "German lacks " << term;
    for (const std::string& term : german)
        EXPECT_TRUE(english.count(term)) << "English lacks " << term;
    // A German table that was a plain copy of the English one would pass both loops above; one
    // term known to differ rules that out.
    EXPECT_NE(l10n.TextIn("de", "Settings.Title"), l10n.TextIn("en", "Settings.Title"))
        << "the German table is German";
}

TEST_F(LanguageTables, TheAtlasDrawsEveryCharacterOfTheTables) {
    const engine::Font& font = *engine::Font::Default();
    if (font.IsBuiltIn()) GTEST_SKIP() << "no system font: the built-in one has capitals only";
    // The texts are decoded to code points first, so the two UTF-8 bytes of "Ü" are one lookup,
    // U+DC. Line breaks are skipped because they need no glyph.
    for (const char* code : {"en", "de"})
        for (const std::string& term : l10n.Terms(code))
            for (const char32_t c : engine::DecodeUtf8(l10n.TextIn(code, term)))
                if (c != U'\n') {
                    EXPECT_TRUE(font.Has(c)) << code << " " << term << ": no glyph for U+"
                                             << std::hex << static_cast<uint32_t>(c);
                }
}

}  // namespace
