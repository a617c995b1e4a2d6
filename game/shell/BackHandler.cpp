/*
 * Keeps a list of active back handlers, ordered by activation, and picks from its end. The router
 * turns key presses into GoBack, and loss of focus or an app pause into FocusLost. Panels take
 * precedence for going back, while focus loss looks at screens alone, even under an open panel.
 */
#include "game/shell/BackHandler.h"

#include <algorithm>
#include <vector>

#include "engine/core/Input.h"

namespace {
// Active handlers in the order they became active.
std::vector<BackHandler*>& Open() {
    static std::vector<BackHandler*> open;
    return open;
}

BackHandler* Latest(BackHandler::Kind kind) {
    const auto& open = Open();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->GetKind() == kind) return *it;
    return nullptr;
}
}  // namespace

void BackHandler::OnBecameActive() {
    auto& open = Open();
    // Removing any earlier entry keeps a handler listed once and moves it to the end as the
    // latest.
    std::erase(open, this);
    open.push_back(this);
}

void BackHandler::OnBecameInactive() {
    std::erase(Open(), this);
}

BackHandler* BackHandler::Current() {
    if (BackHandler* panel = Latest(Kind::Panel)) return panel;
    return Latest(Kind::Screen);
}

BackHandler* BackHandler::CurrentScreen() {
    return Latest(Kind::Screen);
}

bool BackHandler::GoBack() {
    BackHandler* handler = Current();
    // A current handler without an action ends the search: an open panel with none blocks Escape
    // and does not pass it to the screen below.
    if (!handler || !handler->_onBack) return false;
    // A copy: the action may close (and so unregister or destroy) the handler.
    const std::function<void()> action = handler->_onBack;
    action();
    return true;
}

void BackHandler::FocusLost() {
    BackHandler* screen = CurrentScreen();
    if (!screen || !screen->_onFocusLost) return;
    const std::function<void()> action = screen->_onFocusLost;
    action();
}

void BackRouter::OnFrame() {
    if (engine::Input::GetKeyDown(engine::Key::Escape) ||
        engine::Input::GetKeyDown(engine::Key::PadStart))
        BackHandler::GoBack();
}

void BackRouter::OnAppFocus(bool focused) {
    if (!focused) BackHandler::FocusLost();
}

// Where both focus loss and a pause are reported, the screen's action runs for each, so it must
// tolerate a repeat.
void BackRouter::OnAppPause(bool paused) {
    if (paused) BackHandler::FocusLost();
}
