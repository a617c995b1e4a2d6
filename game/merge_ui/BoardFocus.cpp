#include "game/merge_ui/BoardFocus.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/Item.h"
#include "game/merge/Spawner.h"
#include "game/shell/GamePause.h"

namespace {
constexpr float kItemHalfSize = 0.55f;  // units: half the side of the box the ring surrounds
}  // namespace

void BoardFocus::OnCreated() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) rect = Owner().AddComponent<engine::RectTransform>();
    rect->SetLayout({.anchorMin = {0, 0}, .anchorMax = {0, 0}, .sizeDelta = {1, 1}});
    SetNavigation(engine::Navigation::Automatic);
}

bool BoardFocus::OnMove(engine::MoveDirection direction) {
    // Sideways is the launcher's: the item slides while the key is held.
    return direction == engine::MoveDirection::Left || direction == engine::MoveDirection::Right;
}

void BoardFocus::OnSubmit() {
    if (IsInteractable())
        if (Spawner* launcher = _launcher.Get()) launcher->Launch();
}

void BoardFocus::OnBecameActive() {
    Follow();
    TakeEmptySelection();
}

void BoardFocus::OnAfterFrame() {
    Follow();
    TakeEmptySelection();
}

void BoardFocus::TakeEmptySelection() {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return;
    // Once a press on the board is over, the keys go on from where it left the item.
    const engine::SceneObject* selected = events->CurrentSelected();
    const engine::Transform* parent = Owner().GetTransform().Parent();
    const bool boardPressed = parent && selected == &parent->Owner();
    if (boardPressed && (engine::Input::TouchCount() > 0 || engine::Input::GetMouseButton(0)))
        return;
    if (selected && !boardPressed) return;
    // Not while a panel holds the game (pause, settings, game over, a question).
    if (GamePause::IsPaused() || engine::Time::TimeScale() <= 0) return;
    events->SetSelected(&Owner());
}

void BoardFocus::Follow() {
    Spawner* launcher = _launcher.Get();
    engine::Camera* camera = engine::Camera::Main();
    auto* rect = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::RootOf(Owner());
    if (!launcher || !camera || !rect || !canvas || !(canvas->ScaleFactor() > 0)) return;
    // Around the waiting item, or its place on the launcher while the next one comes.
    engine::Vec3 center = launcher->GetTransform().Position();
    if (const Item* item = launcher->CurrentBlock()) center.x = item->GetTransform().Position().x;
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 offset((corner & 1) ? kItemHalfSize : -kItemHalfSize,
                                  (corner & 2) ? kItemHalfSize : -kItemHalfSize,
                                  (corner & 4) ? kItemHalfSize : -kItemHalfSize);
        const engine::Vec3 p = camera->WorldToScreenPoint(center + offset);
        lo = glm::min(lo, engine::Vec2(p.x, p.y));
        hi = glm::max(hi, engine::Vec2(p.x, p.y));
    }
    if (!(hi.x > lo.x) || !(hi.y > lo.y)) return;
    const float scale = canvas->ScaleFactor();
    const engine::RectTransform* panel =
        Owner().GetTransform().Parent()
            ? Owner().GetTransform().Parent()->Owner().GetComponent<engine::RectTransform>()
            : nullptr;
    const engine::Vec2 origin =
        panel ? engine::Vec2(panel->ScreenRect().x, panel->ScreenRect().y) : engine::Vec2(0);
    rect->SetAnchoredPosition(((lo + hi) * 0.5f - origin) / scale);
    rect->SetSizeDelta((hi - lo) / scale + engine::Vec2(2 * kMargin));
}
