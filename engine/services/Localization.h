#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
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
    bool HasLanguage(std::string_view code) const;
    // Every term of a language's table (empty for a language without one).
    std::vector<std::string> Terms(std::string_view code) const;
    // The text of `term` in `code`'s own table only; empty when it has none.
    std::string TextIn(std::string_view code, std::string_view term) const;

    // The language part of a locale value: "de_DE.UTF-8" -> "de", "pt-BR" -> "pt";
    // empty for "C", "POSIX", an empty value or anything not shaped like a locale.
    static std::string LanguageOfLocale(std::string_view locale);
    // Reads an environment variable (null when unset); std::getenv by default.
    using Environment = std::function<const char*(const char*)>;
    // The system's language with a table, from the environment's LANGUAGE list (ignored
    // when the locale is "C"/"POSIX"), then the locale of LC_ALL, LC_MESSAGES or LANG (the
    // first set); empty when none names a language with a table.
    std::string SystemLanguage(const Environment& environment = {}) const;
    // The language at start: `chosen` (the player's stored choice) when it has a table,
    // else the system's, else English. Switches to it and returns it.
    std::string ApplyStartLanguage(std::string_view chosen, const Environment& environment = {});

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
// The term's text with "{0}", "{1}", ... replaced by `args` in order (numbers formatted by
// engine/core/NumberText.h), so each language places them where its grammar wants.
std::string Tr(std::string_view term, std::initializer_list<std::string> args);

}  // namespace engine
