#pragma once
#include <functional>
#include <string>

namespace engine {

// Facts about the running app that the services report. The application layer installs
// its own provider once it exists; until then the build's project version answers.
class AppInfo {
public:
    static std::string Version();
    static void SetVersion(std::string version);
    // Replaces the version source; an empty provider restores the build's version.
    static void SetVersionProvider(std::function<std::string()> provider);
};

}  // namespace engine
