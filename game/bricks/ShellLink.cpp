/*
 * Chooses the restart event at compile time by whether the shell's header exists; the fallback is
 * static so the returned reference stays valid.
 */
#include "game/bricks/ShellLink.h"

#if __has_include("game/shell/GameLogic.h")
#include "game/shell/GameLogic.h"
#define BRICKS_HAS_SHELL 1
#endif

namespace BricksBreaker::ShellLink {

engine::Event<>& ClickRestartGameEvent() {
#ifdef BRICKS_HAS_SHELL
    return GameLogic::ClickRestartGameEvent;
#else
    static engine::Event<> unraised;
    return unraised;
#endif
}

}  // namespace BricksBreaker::ShellLink
