#pragma once
#include <array>

#include "game/bricks/item/Cube.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace BricksBreaker {

// A numbered wedge in one of four orientations, drawn anew at every initialisation (the
// orientation is not saved). The wedge's collider turns with it.
class Triangle : public Cube {
public:
    struct Def {
        Cube::View view;                                  // numberText is unused: labels below
        engine::Transform* rotateView = nullptr;          // the wedge that is turned
        std::array<engine::SceneObject*, 4> angleText{};  // a label object per orientation
        engine::Collider* collider = nullptr;             // the wedge's shape, turned with it
        float colliderHalfSize = 0.45f;                   // units, half the wedge's legs and height
    };
    static constexpr std::array<int, 4> kAngles{0, 90, 180, 270};  // degrees about +Y

    explicit Triangle(const Def& def);

    void Init(int health) override;
    int Orientation() const { return _orientation; }  // index into kAngles

protected:
    void OnDeactivated() override;

private:
    engine::Transform* _rotateView;
    std::array<engine::SceneObject*, 4> _angleText;
    engine::Collider* _collider;
    float _halfSize;
    int _orientation = 0;
};

}  // namespace BricksBreaker
