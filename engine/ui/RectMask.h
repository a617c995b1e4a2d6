#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips the drawing and the pointer hits of its object and everything below it to its
// rectangle (the screen-aligned bounds of its corners). Needs a RectTransform on the object.
class RectMask : public Component {};

}  // namespace engine
