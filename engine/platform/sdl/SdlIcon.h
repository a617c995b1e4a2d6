#pragma once

struct SDL_Window;

namespace engine::sdl {

// The window icon, drawn in code: four rounded tiles in the game's block colours.
void SetWindowIcon(SDL_Window* window);

}  // namespace engine::sdl
