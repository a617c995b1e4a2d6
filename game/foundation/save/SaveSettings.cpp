/*
 * Builds the storage settings from a folder and the app's configuration, replacing the built-in
 * pass phrase only with a configured one that is not empty.
 */
#include "game/foundation/save/SaveSettings.h"

#include "engine/core/AppConfig.h"
#include "engine/core/Log.h"

SaveSettings SaveSettings::FromConfig(const engine::AppConfig& config,
                                      std::filesystem::path folder) {
    SaveSettings settings;
    settings.folder = std::move(folder);
    if (auto value = config.Get(kConfigKey, kEnvironmentOverride)) {
        // The warning names the setting but not its value.
        if (value->empty())
            engine::Log::Warning("save pass phrase setting is empty; using the built-in one");
        else
            settings.passphrase = std::move(*value);
    }
    return settings;
}
