/*
 * Keeps one program-wide table from sprite names to textures, holding two generated white shapes
 * from the start. Both ways to register end in the same map, Find reads it and reports a missing
 * name once, and Clear returns it to the generated shapes alone.
 */
#include "engine/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Coverage of a box of half-size `half` with corner radius `r`, at a pixel centre.
float BoxCoverage(float x, float y, float half, float r) {
    // Distances past the straight part of each side; with both positive, the point lies in a
    // corner's square and the hypotenuse measures from the arc's centre.
    const float qx = std::abs(x) - (half - r), qy = std::abs(y) - (half - r);
    const float outside =
        std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    // Blends over one pixel across the edge: 0.5 on it, 1 from half a pixel inside, 0 from half a
    // pixel outside.
    return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

TexturePtr Generated(float cornerFraction) {
    constexpr int kSize = 64;
    Bitmap image = Bitmap::Filled(kSize, kSize, 255, 255, 255, 0);
    const float half = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // A fraction of 1 makes the radius equal the half-size, 32, which turns the box into a
            // circle; 0.35 gives corners of 11.2 pixels.
            const float c =
                BoxCoverage(static_cast<float>(x) + 0.5f - half,
                            static_cast<float>(y) + 0.5f - half, half, half * cornerFraction);
            image.Pixel(x, y)[3] = static_cast<uint8_t>(c * 255 + 0.5f);
        }
    return Texture::Create(std::move(image), TextureFilter::Linear);
}

struct Library {
    std::map<std::string, TexturePtr, std::less<>> textures;
    std::set<std::string, std::less<>> missingLogged;
    Library() { AddBuiltIns(); }
    void AddBuiltIns() {
        textures["circle"] = Generated(1.0f);
        textures["rounded"] = Generated(0.35f);
    }
};

Library& L() {
    // Built on the first call, so it is ready whatever order other statics start in.
    static Library library;
    return library;
}

}  // namespace

void Sprites::Register(std::string name, TexturePtr texture) {
    if (name.empty() || !texture) {
        Log::Warning("sprite registration without a name or texture ignored");
        return;
    }
    // Replaces an entry of the same name, generated shapes included, until Clear.
    L().textures[std::move(name)] = std::move(texture);
}

void Sprites::Register(std::string name, const RenderTexturePtr& target) {
    if (!target) {
        Log::Warning("sprite registration without a render texture ignored");
        return;
    }
    Register(std::move(name), Texture::Showing(target));
}

TexturePtr Sprites::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    Library& l = L();
    if (auto it = l.textures.find(name); it != l.textures.end()) return it->second;
    // The insert succeeds only the first time, so a sprite looked up every frame does not flood
    // the log.
    if (l.missingLogged.insert(std::string(name)).second)
        Log::Warning("no sprite named \"" + std::string(name) + "\"; drawing its plain colour");
    return nullptr;
}

void Sprites::Clear() {
    L().textures.clear();
    L().missingLogged.clear();
    L().AddBuiltIns();
}

}  // namespace engine
