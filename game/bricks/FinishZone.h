#pragma once
#include "engine/core/Component.h"

namespace BricksBreaker {

// Marks the trigger volume behind the launch line where balls leave the board.
class FinishZone : public engine::Component {};

// Marks the walls the contact-driven mover bounces off.
class Barrier : public engine::Component {};

}  // namespace BricksBreaker
