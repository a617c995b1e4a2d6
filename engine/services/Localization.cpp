#include "engine/services/Localization.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

struct Localization::Table {
    std::string code;
    std::map<std::string, std::string, std::less<>> texts;
};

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

void Localization::LoadFolder(const std::filesystem::path& folder) {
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
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string code = file.stem().string();
        if (!IsLanguageCode(code)) continue;
        std::string error;
        const auto text = ReadTextFile(file, error);
        if (!text) {
            Log::Warning("localization: table " + file.string() + " left out: " + error);
            continue;
        }
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (!json.is_object()) {
            Log::Warning("localization: table " + file.string() + " left out: not a JSON object");
            continue;
        }
        Table table{code, {}};
        for (const auto& [term, value] : json.items()) {
            if (value.is_string()) table.texts.emplace(term, value.get<std::string>());
        }
        _tables.push_back(std::move(table));
    }
    if (!Find(kFallbackLanguage))
        Log::Warning("localization: no English table in " + folder.string() +
                     "; texts show their terms");
    if (!Find(_language)) _language = kFallbackLanguage;
}

void Localization::EnsureLoaded() const {
    if (!_loaded) const_cast<Localization*>(this)->LoadFolder(AssetFolder() / "localization");
}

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
    if (!Find(code)) return false;
    if (_language == code) return true;
    _language = std::string(code);
    LanguageChanged.Raise();
    return true;
}

std::string Localization::Translate(std::string_view term) const {
    EnsureLoaded();
    for (const Table* table : {Find(_language), Find(kFallbackLanguage)}) {
        if (!table) continue;
        if (auto it = table->texts.find(term); it != table->texts.end()) return it->second;
    }
    return std::string(term);
}

std::string Localization::NameOf(std::string_view code) const {
    EnsureLoaded();
    if (const Table* table = Find(code)) {
        if (auto it = table->texts.find("Language.Name"); it != table->texts.end())
            return it->second;
    }
    return std::string(code);
}

std::string Tr(std::string_view term) {
    return Localization::Current().Translate(term);
}

}  // namespace engine
