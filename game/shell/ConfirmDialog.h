#pragma once
#include <functional>
#include <string>

namespace engine {
class Button;
class SceneObject;
class World;
}  // namespace engine

// A question to the player with a yes and a no, above every screen but the loading screen.
// Escape, the pad's start button and NO close it; game time holds while it is open. The
// dialog removes itself once answered. The keyboard starts on NO, the safe answer.
struct ConfirmDef {
    std::string question;
    std::string yes = "YES";
    std::string no = "NO";
    std::function<void()> onYes;
    std::function<void()> onNo;
};

struct ConfirmViews {
    engine::SceneObject* root = nullptr;  // the dialog's canvas
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
};

ConfirmViews ShowConfirm(engine::World& world, const ConfirmDef& def);
