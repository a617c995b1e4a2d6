#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class AppConfig;
}

// Storage-wide settings, fixed at start-up. The pass phrase is key material: never log
// or print it. Records encrypted under one pass phrase read only with the same one.
struct SaveSettings {
    static constexpr std::string_view kDefaultPassphrase = "Zx7-save-k1";
    static constexpr std::string_view kConfigKey = "save_passphrase";
    static constexpr const char* kEnvironmentOverride = "ZENTAK_SAVE_PASSPHRASE";

    std::filesystem::path folder;  // record files live directly in it
    std::string passphrase = std::string(kDefaultPassphrase);

    // The pass phrase from the app's settings (environment first); an empty or absent
    // value keeps the default.
    static SaveSettings FromConfig(const engine::AppConfig& config, std::filesystem::path folder);
};
