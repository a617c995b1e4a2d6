#include "game/bricks/input/TouchInput.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

TouchInput::TouchInput(engine::SceneObject* touchPanel) : _touchPanel(touchPanel) {}

void TouchInput::OnBecameActive() {
    if (!_touchPanel) _touchPanel = &Owner();
}

void TouchInput::OnFrame() {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (!events || !_touchPanel || events->CurrentSelected() != _touchPanel.Get()) return;
    const engine::Vec2 position = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0)) InputBeginEvent.Raise(position, 0);
    if (engine::Input::GetMouseButton(0)) InputMovingEvent.Raise(position, 0);
    if (engine::Input::GetMouseButtonUp(0)) InputEndedEvent.Raise(position, 0);
}
