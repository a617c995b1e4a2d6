#pragma once
#include <memory>

#include "engine/platform/Platform.h"

namespace engine {

// The SDL window with an OpenGL 3.3 core context. Null, after one log line, when no
// display or no such context can be had; the app then runs headless.
std::unique_ptr<PlatformBackend> CreateSdlPlatform(const WindowDef& def = {});

}  // namespace engine
