#pragma once

class GameProgress;
class NewBlockPanel;
class Skin;
class Tutorial;
class UI_Arrow;
namespace engine {
class Button;
class SceneObject;
class World;
}  // namespace engine

namespace scenes {

struct PlayGuideLinks {
    GameProgress* progress = nullptr;          // opens the new-value panel
    engine::Button* dynamiteButton = nullptr;  // where the empty-block hint points
    const Skin* skin = nullptr;                // the display block's template
};

// The parts tests and the scene reach. Controls are named: "Continue" closes the
// new-value panel, "Tutorial Next" moves the tutorial on, "Tutorial Skip" ends it.
struct PlayGuides {
    NewBlockPanel* newBlockPanel = nullptr;  // starts inactive
    UI_Arrow* arrow = nullptr;               // waits, invisible, for the first empty shot
    Tutorial* tutorial = nullptr;            // starts inactive
};

// Adds, above the merge game's HUD and panels, the celebration of each new value (a
// display block of the value turning over a shine, with confetti), the hint at the
// dynamite button after the first empty block, and the how-to-play steps. Each covering
// panel holds game time while it shows and closes with its button and with Escape. The
// progress component gets the new-value panel. Call after the HUD exists.
PlayGuides AddPlayGuides(engine::World& world, const PlayGuideLinks& links);

inline constexpr int kTutorialSteps = 5;

}  // namespace scenes
