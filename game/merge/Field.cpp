/*
 * Shows the board view of the current skin at creation and after each skin change, and gives board
 * and camera the same tilt on the first run.
 */
#include "game/merge/Field.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/merge/SkinLooks.h"

namespace {

// The current rotation tilted by `degrees` about the world X axis.
void Tilt(engine::Transform& t, float degrees) {
    const engine::Quat tilt = glm::angleAxis(glm::radians(degrees), engine::Vec3(1, 0, 0));
    // Normalizing keeps rounding error from building up in the stored rotation.
    t.SetRotation(glm::normalize(tilt * t.Rotation()));
}

}  // namespace

Field::Field(Settings settings, std::vector<engine::SceneObject*> skinView)
    : _rotationAngle(settings.rotationAngle) {
    for (auto* o : skinView) _skinView.emplace_back(o);
}

void Field::OnCreated() {
    _mainCamera = engine::Camera::Main();
    // The handler captures this, so OnDestroyed drops the subscription before the object is gone.
    _skinChanged = SkinManager::SkinChangedEvent.Subscribe([this] { Apply(); });
    Apply();
}

void Field::OnFirstRun() {
    Tilt(GetTransform(), _rotationAngle);
    if (auto* camera = _mainCamera.Get()) Tilt(camera->GetTransform(), _rotationAngle);
}

void Field::OnDestroyed() {
    _skinChanged.Reset();
}

void Field::Apply() {
    ShowCurrentSkinLook(_skinView, [](engine::SceneObject& view, bool on) { view.SetActive(on); });
}
