#include "engine/core/AppConfig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

AppConfig AppConfig::FromText(std::string_view text) {
    AppConfig config;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("settings.json is not a JSON object; using built-in settings");
        return config;
    }
    for (const auto& [key, value] : json.items()) {
        if (value.is_string())
            config._values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            config._values[key] = value.dump();
        else
            Log::Warning("settings.json: ignoring key '" + key + "' (not a plain value)");
    }
    return config;
}

AppConfig AppConfig::Load(const std::filesystem::path& dataFolder) {
    const auto path = dataFolder / "settings.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error("cannot read " + path.string() + "; using built-in settings");
        return {};
    }
    return FromText(text.str());
}

std::optional<std::string> AppConfig::Get(std::string_view key, const char* envOverride) const {
    if (envOverride)
        if (const char* env = std::getenv(envOverride)) return std::string(env);
    if (auto it = _values.find(key); it != _values.end()) return it->second;
    return std::nullopt;
}

}  // namespace engine
