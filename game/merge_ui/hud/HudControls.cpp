#include "game/merge_ui/hud/HudControls.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace scenes {

void HudControls::Bind(engine::Button& button, std::function<void()> action) {
    _bindings.push_back(button.onClick.Subscribe(std::move(action)));
}

void HudControls::SetPanels(engine::SceneObject* pausePanel, engine::SceneObject* gameOverPanel) {
    _pausePanel = pausePanel;
    _gameOverPanel = gameOverPanel;
}

void HudControls::OnFrame() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape) &&
        !engine::Input::GetKeyDown(engine::Key::PadStart))
        return;
    engine::SceneObject* pause = _pausePanel.Get();
    if (!pause) return;
    const engine::SceneObject* over = _gameOverPanel.Get();
    if (over && over->ActiveSelf()) return;
    pause->SetActive(!pause->ActiveSelf());
}

}  // namespace scenes
