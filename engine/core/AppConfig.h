#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The app's own settings file "<data folder>/settings.json": a flat JSON object of
// strings, numbers or flags. Environment variables may override single keys.
// A missing file is an empty configuration; a damaged one is logged and ignored.
class AppConfig {
public:
    // A settings file is a few lines; anything beyond these is not read.
    static constexpr size_t kMaxFileBytes = 64 * 1024;  // the whole file is ignored
    static constexpr size_t kMaxKeys = 256;             // further keys are ignored
    static constexpr size_t kMaxKeyBytes = 128;
    static constexpr size_t kMaxValueBytes = 4096;  // longer texts are ignored

    static AppConfig Load(const std::filesystem::path& dataFolder);
    static AppConfig FromText(std::string_view json);

    // The value of `key` as text; an environment variable named `envOverride` (if given
    // and set) wins over the file.
    std::optional<std::string> Get(std::string_view key, const char* envOverride = nullptr) const;
    void Set(std::string key, std::string value) { _values[std::move(key)] = std::move(value); }

private:
    std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace engine
