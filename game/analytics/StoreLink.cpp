/*
 * Builds a store address from a checked app id and passes it to the platform; Open reaches OpenURL
 * only with an id that Address accepted.
 */
#include "game/analytics/StoreLink.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace StoreLink {

std::optional<std::string> Address(std::string_view packageId) {
    if (packageId.empty()) return std::nullopt;
    // One bad character refuses the whole id: "my.app_1" passes, "a&b" stops at '&'.
    for (const char c : packageId) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return std::nullopt;
    }
    return std::string(kMarketPrefix) + std::string(packageId);
}

bool Open(std::string_view packageId) {
    const std::optional<std::string> address = Address(packageId);
    if (!address) {
        // The id itself is not echoed: it may hold anything, line breaks included.
        engine::Log::Error("store page not opened: the app id is not letters, digits, '.' and '_'");
        return false;
    }
    return engine::Application::OpenURL(*address);
}

}  // namespace StoreLink
