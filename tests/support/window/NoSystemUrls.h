#pragma once
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace testsupport {

// A test window must never start the system's browser or store app: after the platform
// installs its opener, addresses are logged and refused instead. Tests that check what
// was opened install their own recorder afterwards.
inline void RefuseSystemUrls() {
    engine::Application::SetUrlOpener([](std::string_view url) {
        engine::Log::Warning("test window: not opening " + std::string(url));
        return false;
    });
}

}  // namespace testsupport
