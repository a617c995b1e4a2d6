#pragma once
#include "game/bricks/item/Cube.h"

namespace BricksBreaker {

// A numbered item that differs from a cube only by its shape.
class Cylinder : public Cube {
public:
    explicit Cylinder(const View& view) : Cube(ItemType::Cylinder, view) {}
};

}  // namespace BricksBreaker
