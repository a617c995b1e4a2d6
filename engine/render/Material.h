#pragma once
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// How a surface looks. Held by value by each renderer, so recolouring one block leaves
// the others alone; a texture is shared.
struct Material {
    Color color{1, 1, 1, 1};     // alpha < 1 draws blended, after the opaque surfaces
    bool lit = true;             // directional light + ambient; false draws the flat colour
    TexturePtr texture;          // multiplied with the colour when set
    Color emission{0, 0, 0, 0};  // added after lighting (rgb; a unused)
};

}  // namespace engine
