#pragma once
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

// Textures that interface images name by their sprite. "circle" (a soft disc) and
// "rounded" (a rounded box) are made in code; an unknown name draws the plain colour
// (logged once per name).
class Sprites {
public:
    static void Register(std::string name, TexturePtr texture);
    // Shows what cameras draw into `target` (Texture::Showing), read where it lies.
    static void Register(std::string name, const RenderTexturePtr& target);
    static TexturePtr Find(std::string_view name);
    static void Clear();  // back to the built-in ones
};

}  // namespace engine
