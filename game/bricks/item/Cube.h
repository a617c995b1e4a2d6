#pragma once
#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/bricks/item/IDamageable.h"
#include "game/bricks/item/Item.h"

namespace engine {
class MeshRenderer;
class TextMesh;
class Transform;
}  // namespace engine

namespace BricksBreaker {

// A numbered item: its health is shown as a number, each blow removes some and scores it,
// and at zero it is destroyed (returned to its pool). Triangles and cylinders are cubes too.
class Cube : public Item, public IDamageable {
public:
    // Parts of the template, made before the component.
    struct View {
        engine::Transform* body = nullptr;         // the visible body; pulses and jumps
        engine::MeshRenderer* renderer = nullptr;  // its material goes with DestroyedEvent
        engine::TextMesh* numberText = nullptr;
    };

    static inline engine::Event<int> DamagedEvent;      // damage dealt to a surviving item
    static inline engine::Event<int> AddingScoreEvent;  // health removed by one blow
    static inline engine::Event<engine::Vec3, engine::Material> DestroyedEvent;  // world position

    static constexpr float kPulseScale = 0.8f;
    static constexpr float kPulseSeconds = 0.1f;  // each way
    static constexpr float kJumpPower = 1.3f;     // units
    static constexpr float kJumpSeconds = 0.5f;

    explicit Cube(const View& view) : Cube(ItemType::Cube, view) {}

    // A blow on an item that has already left the board does nothing.
    void TakeDamage(int damage) override;
    // Sets the health and the label.
    virtual void Init(int health);

    engine::Transform* Body() const { return _viewTransform; }
    engine::TextMesh* NumberText() const { return _numberText; }

protected:
    Cube(ItemType type, const View& view);

    // Runs when the item becomes inactive: the body comes back clean for the next use.
    virtual void OnDeactivated();

    void OnBecameActive() override;
    void OnBecameInactive() override;

    engine::TextMesh* _numberText = nullptr;

private:
    void Pulse();
    void JumpOnBlast();
    engine::Material ViewMaterial() const;

    engine::Transform* _viewTransform = nullptr;
    engine::MeshRenderer* _viewRenderer = nullptr;
    engine::Tween _pulse;
    engine::Tween _jump;
    engine::Subscription _bombExploded;
};

}  // namespace BricksBreaker
