/*
 * Answers version queries through a replaceable function, falling back to the version compiled in
 * when none is set.
 */
#include "engine/services/AppInfo.h"

#ifndef ZENTAK_APP_VERSION
#define ZENTAK_APP_VERSION "0.0.0"
#endif

namespace engine {
namespace {
std::function<std::string()>& Provider() {
    static std::function<std::string()> provider;
    return provider;
}
}  // namespace

std::string AppInfo::Version() {
    const auto& provider = Provider();
    // An installed provider is asked anew on every call, so its answer may change.
    return provider ? provider() : std::string(ZENTAK_APP_VERSION);
}

void AppInfo::SetVersion(std::string version) {
    Provider() = [v = std::move(version)] { return v; };
}

void AppInfo::SetVersionProvider(std::function<std::string()> provider) {
    Provider() = std::move(provider);
}

}  // namespace engine
