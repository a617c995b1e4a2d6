/*
 * Keeps one table of texts per language in memory and answers lookups by term. Tables come from a
 * folder of JSON files, read by LoadFolder directly or by EnsureLoaded on the first query.
 * Translate searches the current language, then the fallback language, and finally returns the
 * term itself, so a gap in a table never stops the caller. ApplyStartLanguage picks the language
 * from the player's choice or the system's locale variables, and SetLanguage raises
 * LanguageChanged when it really changes. There are no locks, and even const queries may load the
 * tables.
 */
#include "engine/services/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine {

struct Localization::Table {
    std::string code;
    // std::less<> allows lookups with a string_view without building a std::string each time.
    std::map<std::string, std::string, std::less<>> texts;
};

// Constructor and destructor are defined here because Table is complete only in this file, and
// destroying _tables needs the complete type.
Localization::Localization() = default;
Localization::~Localization() = default;

Localization& Localization::Current() {
    static Localization current;
    return current;
}

namespace {
// A language code as a file name may give it: two or three lower-case letters, optionally
// a region ("pt-BR").
bool IsLanguageCode(std::string_view code) {
    if (code.size() < 2 || code.size() > 8) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}
}  // namespace

// Replaces all tables loaded before. A file that cannot be used is left out with a warning and the
// rest still load.
void Localization::LoadFolder(const std::filesystem::path& folder) {
    // Set first, so a missing or broken folder is not read again on every query, and an explicit
    // call beforehand keeps EnsureLoaded from loading the default folder.
    _loaded = true;
    _tables.clear();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec)
        Log::Warning("localization: cannot list " + folder.string() + "; texts show their terms");
    // Directory order is unspecified; sorting gives Languages() the same order on every run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string code = file.stem().string();
        // Other JSON files are skipped without a warning. "pt_BR.json" is one of them, since an
        // underscore is not accepted; "pt-BR.json" is loaded.
        if (!IsLanguageCode(code)) continue;
        std::string error;
        const auto text = ReadTextFile(file, error);
        if (!text) {
            Log::Warning("localization: table " + file.string() + " left out: " + error);
            continue;
        }
        // With exceptions turned off, broken JSON yields a discarded value, which is not an object
        // and so takes the warning path below.
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (!json.is_object()) {
            Log::Warning("localization: table " + file.string() + " left out: not a JSON object");
            continue;
        }
        Table table{code, {}};
        int wrong = 0;
        for (const auto& [term, value] : json.items()) {
            if (value.is_string())
                table.texts.emplace(term, value.get<std::string>());
            else
                ++wrong;
        }
        if (wrong > 0)
            Log::Warning("localization: " + file.filename().string() + ": " +
                         std::to_string(wrong) + " entries are not texts; English shows for them");
        _tables.push_back(std::move(table));
    }
    if (!Find(kFallbackLanguage))
        Log::Warning("localization: no English table in " + folder.string() +
                     "; texts show their terms");
    // The language selected earlier may have no table in the new folder.
    if (!Find(_language)) _language = kFallbackLanguage;
}

void Localization::EnsureLoaded() const {
    // The cast lets const queries trigger the one-time load.
    if (!_loaded) const_cast<Localization*>(this)->LoadFolder(AssetFolder() / "localization");
}

// Matches the code exactly, including case. The pointer leads into _tables and is invalid after
// the next LoadFolder.
const Localization::Table* Localization::Find(std::string_view code) const {
    for (const auto& table : _tables)
        if (table.code == code) return &table;
    return nullptr;
}

std::vector<std::string> Localization::Languages() const {
    EnsureLoaded();
    std::vector<std::string> codes;
    for (const auto& table : _tables) codes.push_back(table.code);
    return codes;
}

bool Localization::SetLanguage(std::string_view code) {
    EnsureLoaded();
    if (!Find(code)) {
        Log::Warning("localization: no table for \"" + std::string(code) + "\"; staying with " +
                     _language);
        return false;
    }
    // Choosing the current language again succeeds but raises no event, so listeners do not
    // refresh for nothing.
    if (_language == code) return true;
    _language = std::string(code);
    // Raised after _language is stored, so handlers that translate again already get the new
    // texts.
    LanguageChanged.Raise();
    return true;
}

std::string Localization::Translate(std::string_view term) const {
    EnsureLoaded();
    // An entry with an empty text counts as found and is returned empty, without trying the
    // fallback.
    for (const Table* table : {Find(_language), Find(kFallbackLanguage)}) {
        if (!table) continue;
        if (auto it = table->texts.find(term); it != table->texts.end()) return it->second;
    }
    return std::string(term);
}

// Does not use the fallback table: its "Language.Name" would label a language with the name of
// another one. The code is shown instead.
std::string Localization::NameOf(std::string_view code) const {
    EnsureLoaded();
    if (const Table* table = Find(code)) {
        if (auto it = table->texts.find("Language.Name"); it != table->texts.end())
            return it->second;
    }
    return std::string(code);
}

bool Localization::HasLanguage(std::string_view code) const {
    EnsureLoaded();
    return Find(code) != nullptr;
}

std::vector<std::string> Localization::Terms(std::string_view code) const {
    EnsureLoaded();
    std::vector<std::string> terms;
    if (const Table* table = Find(code))
        for (const auto& [term, text] : table->texts) terms.push_back(term);
    return terms;
}

// Looks in the one table only, which makes gaps visible that Translate would cover. An empty
// result can mean no table, no such term or an empty text.
std::string Localization::TextIn(std::string_view code, std::string_view term) const {
    EnsureLoaded();
    if (const Table* table = Find(code))
        if (auto it = table->texts.find(term); it != table->texts.end()) return it->second;
    return {};
}

// "de_AT.UTF-8" is cut at the underscore and gives "de"; "PT-br" gives "pt". "C" and "POSIX" fail
// the length check and give an empty result.
std::string Localization::LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a tag "language-REGION".
    const size_t end = locale.find_first_of("_.@-");
    const std::string_view language = locale.substr(0, end);
    if (language.size() < 2 || language.size() > 3) return {};
    std::string code;
    for (const char c : language) {
        if (c >= 'A' && c <= 'Z')
            code += static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z')
            code += c;
        else
            return {};
    }
    return code;
}

// Returns a code only if it has a table, otherwise an empty text. An empty environment function
// means the real process variables.
std::string Localization::SystemLanguage(const Environment& environment) const {
    EnsureLoaded();
    const auto get = [&](const char* name) -> std::string_view {
        const char* value = environment ? environment(name) : std::getenv(name);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view locale;
    // The first non-empty variable wins, in the usual POSIX order of precedence; one that is set
    // but empty counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = get(name); !locale.empty()) break;
    // The C locale asks for untranslated output, so LANGUAGE is not consulted either.
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    std::string_view list = get("LANGUAGE");
    // LANGUAGE is a list in order of preference. With "nl:de:en" and tables for de and en, "nl" is
    // passed over and "de" is returned. The last entry has no colon, which empties the list and
    // ends the loop.
    while (!list.empty()) {
        const size_t colon = list.find(':');
        const std::string code = LanguageOfLocale(list.substr(0, colon));
        if (!code.empty() && Find(code)) return code;
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    const std::string code = LanguageOfLocale(locale);
    return !code.empty() && Find(code) ? code : std::string();
}

std::string Localization::ApplyStartLanguage(std::string_view chosen,
                                             const Environment& environment) {
    EnsureLoaded();
    std::string code;
    if (!chosen.empty()) {
        if (Find(chosen))
            code = std::string(chosen);
        else
            Log::Info("localization: the chosen language \"" + std::string(chosen) +
                      "\" has no table; following the system");
    }
    if (code.empty()) code = SystemLanguage(environment);
    if (code.empty() || !Find(code)) code = kFallbackLanguage;
    // If even the fallback has no table, SetLanguage is skipped, as LoadFolder has already warned
    // about it. The language in effect is returned in either case.
    if (Find(code)) SetLanguage(code);
    return _language;
}

std::string Tr(std::string_view term) {
    return Localization::Current().Translate(term);
}

// Fills numbered marks: "{0} of {1}" with "3" and "10" becomes "3 of {1}" and then "3 of 10". A
// mark may occur several times, an argument without a mark is ignored, and a mark without an
// argument stays in the text.
std::string Tr(std::string_view term, std::initializer_list<std::string> args) {
    std::string text = Localization::Current().Translate(term);
    size_t index = 0;
    for (const std::string& arg : args) {
        std::string mark(1, '{');
        mark += FormatInt(static_cast<int64_t>(index++));
        mark += '}';
        // The search goes on behind the inserted text. Otherwise an argument that contains its own
        // mark, such as "{0}" for {0}, would be replaced forever.
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

}  // namespace engine
