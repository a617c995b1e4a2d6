/*
 * Gives a wedge its random orientation and keeps view, collider and label in step. One index drawn
 * in Init picks the label and the angle that turns the other two; deactivation hides the labels.
 */
#include "game/bricks/item/Triangle.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Collider.h"
#include "engine/render/TextMesh.h"

namespace BricksBreaker {

Triangle::Triangle(const Def& def)
    : Cube(ItemType::Triangle, def.view),
      _rotateView(def.rotateView),
      _angleText(def.angleText),
      _collider(def.collider),
      _halfSize(def.colliderHalfSize) {}

void Triangle::Init(int health) {
    // Stays within 0 to 3, since it indexes two arrays of four; 2, for example, means 180 degrees.
    _orientation = engine::Random::Range(0, 4);
    engine::SceneObject* label = _angleText[static_cast<size_t>(_orientation)];
    // Set ahead of Cube::Init, so the base class already has this orientation's label when it
    // takes the health.
    _numberText = label ? label->GetComponent<engine::TextMesh>() : nullptr;
    Cube::Init(health);
    const float angle = static_cast<float>(kAngles[static_cast<size_t>(_orientation)]);
    if (_rotateView) _rotateView->SetLocalEulerAngles({0, angle, 0});
    if (_collider) {
        const float h = _halfSize;
        // The right angle sits at (-h, -h); a half size of 0.45 gives legs and height of 0.9.
        engine::ConvexShape wedge = engine::TriangularPrism({-h, -h}, {h, -h}, {-h, h}, 2 * h);
        wedge.rotation = engine::QuatFromEuler({0, angle, 0});
        _collider->SetShape(wedge);
    }
    for (engine::SceneObject* text : _angleText)
        if (text) text->SetActive(text == label);
}

void Triangle::OnDeactivated() {
    Cube::OnDeactivated();
    for (engine::SceneObject* text : _angleText)
        if (text) text->SetActive(false);
}

}  // namespace BricksBreaker
