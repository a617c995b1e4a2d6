/*
 * Paints a 64x64 image of four coloured tiles into memory pixel by pixel and hands it to SDL as
 * the window's icon.
 */
#include "engine/platform/sdl/SdlIcon.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine::sdl {

void SetWindowIcon(SDL_Window* window) {
    constexpr int kSize = 64, kTile = 28, kGap = 4, kRadius = 7;
    struct Rgb {
        uint8_t r, g, b;
    };
    constexpr std::array<Rgb, 4> colours{
        {{239, 83, 80}, {255, 179, 0}, {67, 160, 71}, {30, 136, 229}}};
    std::vector<uint32_t> pixels(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // One tile and its gap span 32 pixels, so x = 40 falls in column 1 at lx = 40 - 32 - 2
            // = 6; half the gap lies on either side of a tile.
            const int tx = x / (kTile + kGap), ty = y / (kTile + kGap);
            const int lx = x - tx * (kTile + kGap) - kGap / 2,
                      ly = y - ty * (kTile + kGap) - kGap / 2;
            if (tx > 1 || ty > 1 || lx < 0 || ly < 0 || lx >= kTile || ly >= kTile) continue;
            // Distance outside the rounded corner decides the edge's coverage.
            const float cx = static_cast<float>(std::clamp(lx, kRadius, kTile - 1 - kRadius));
            const float cy = static_cast<float>(std::clamp(ly, kRadius, kTile - 1 - kRadius));
            const float d = std::hypot(static_cast<float>(lx) - cx, static_cast<float>(ly) - cy);
            // With radius 7, pixel (2, 2) is about 7.07 from the corner's centre (7, 7), giving
            // coverage 0.43 and alpha 109; pixel (0, 0) is 9.9 away and stays clear.
            const float a = std::clamp(static_cast<float>(kRadius) + 0.5f - d, 0.0f, 1.0f);
            const Rgb c = colours[static_cast<size_t>(ty * 2 + tx)];
            pixels[static_cast<size_t>(y * kSize + x)] = (static_cast<uint32_t>(a * 255) << 24) |
                                                         (static_cast<uint32_t>(c.b) << 16) |
                                                         (static_cast<uint32_t>(c.g) << 8) | c.r;
        }
    // The surface borrows `pixels`, so the vector has to outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32,
                                                              kSize * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace engine::sdl
