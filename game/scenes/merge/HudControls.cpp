/*
 * Keeps the click subscriptions of the scene's buttons and lets Escape or the pad's Start button
 * toggle the pause panel, except while the game-over panel is up.
 */
#include "game/scenes/merge/HudControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"

namespace scenes {

void HudControls::Bind(engine::Button& button, std::function<void()> action) {
    _bindings.push_back(button.onClick.Subscribe(std::move(action)));
}

void HudControls::SetPanels(engine::GameObject* pausePanel, engine::GameObject* gameOverPanel) {
    _pausePanel = pausePanel;
    _gameOverPanel = gameOverPanel;
}

void HudControls::OnUpdate() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape) &&
        !engine::Input::GetKeyDown(engine::Key::PadStart))
        return;
    // Without a pause panel the key does nothing; without a game-over panel, pausing stays
    // allowed.
    engine::GameObject* pause = _pausePanel.Get();
    if (!pause) return;
    const engine::GameObject* over = _gameOverPanel.Get();
    if (over && over->ActiveSelf()) return;
    pause->SetActive(!pause->ActiveSelf());
}

}  // namespace scenes
