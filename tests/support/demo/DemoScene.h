#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Camera;
class SceneObject;
class LineRenderer;
class ParticleBurst;
class Slider;
class World;
}  // namespace engine

// A scene that shows the desktop backend at work: a lit board with numbered coloured
// blocks, a particle burst (Space or the button), an aiming line, and a canvas with a
// button (plays a click sound) and a quality slider.
namespace testsupport::demo {
using namespace engine;  // written in the engine's terms

struct DemoSceneDef {
    int columns = 4;  // numbered blocks on the board: columns x rows
    int rows = 3;
    int burstParticles = 40;
    bool interface = true;    // the button, the slider and a title
    bool fullCanvas = false;  // also a HUD bar, counters, fills and a toggle (benchmarks)
};

struct DemoScene {
    Camera* camera = nullptr;
    SceneObject* board = nullptr;
    std::vector<SceneObject*> blocks;  // row by row from the nearest row, left to right
    ParticleBurst* burst = nullptr;
    LineRenderer* aimLine = nullptr;
    Button* button = nullptr;         // null without the interface
    Slider* qualitySlider = nullptr;  // null without the interface
    std::shared_ptr<int> clicks;      // button clicks so far
};

// The colour of a block of value index 0..13 (2 .. 16384); index 0 is a clear red.
Color BlockColor(int index);

DemoScene BuildDemoScene(World& world, const DemoSceneDef& def = {});

}  // namespace testsupport::demo
