#pragma once
#include "engine/core/Component.h"

// A developer tool: space asks the screenshot handler for a square screenshot. It also
// gives the main camera a screenshot handler when that has none (each game brings its own
// camera), so the keys work in every scene.
class GameHandler : public engine::Component {
protected:
    void OnFrame() override;
};
