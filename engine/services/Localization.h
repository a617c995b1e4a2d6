#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Player-facing texts by term, one table per language: "<folder>/<code>.json", a flat JSON
// object of term -> text (assets/localization). English ("en") is the fallback table: a term
// missing from the current language shows its English text, and a term missing from both
// shows the term itself, so a gap is visible but never blank.
class Localization {
public:
    static constexpr const char* kFallbackLanguage = "en";

    // The one table set the game reads (loaded from AssetFolder() on first use).
    static Localization& Current();

    // Reads every "<code>.json" in `folder`. A missing or damaged table is left out with one
    // log line; English missing leaves terms showing themselves.
    void LoadFolder(const std::filesystem::path& folder);

    // The language codes that have a table, sorted ("de", "en", ...).
    std::vector<std::string> Languages() const;
    const std::string& Language() const { return _language; }
    // Switches to `code` when it has a table (raises LanguageChanged); false and no change
    // otherwise.
    bool SetLanguage(std::string_view code);

    // The text of `term` in the current language, else in English, else the term.
    std::string Translate(std::string_view term) const;
    // The language's own name for itself (its table's term "Language.Name"), else the code.
    std::string NameOf(std::string_view code) const;

    // Raised after the current language changed, so shown texts can refresh.
    static inline Event<> LanguageChanged;

    struct Table;
    ~Localization();
    Localization();

private:
    std::vector<Table> _tables;
    std::string _language = kFallbackLanguage;
    bool _loaded = false;
    void EnsureLoaded() const;
    const Table* Find(std::string_view code) const;
};

// Shorthand for Localization::Current().Translate(term).
std::string Tr(std::string_view term);

}  // namespace engine
