#pragma once
#include "engine/core/Event.h"

// What the bricks game hears from the app shell.
namespace BricksBreaker::ShellLink {

// The shell's restart command (raised by its restart button while a game is loaded). While
// the shell's controller is not part of the build, this is an event that nothing raises.
engine::Event<>& ClickRestartGameEvent();

}  // namespace BricksBreaker::ShellLink
