#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Button;
class FocusRing;
class World;
class Image;
class Slider;
class Transform;
}  // namespace engine

// The shell's controls, drawn with crisp edges at any size: flat faces with a darker lip
// along the bottom instead of stretched rounded sprites.
struct ShellButtonDef {
    std::string name = "Button";
    engine::RectLayout layout;
    engine::Color color{1, 1, 1, 1};
    std::string label;
    float fontSize = 32;     // canvas units
    std::string caption;     // a smaller second line; empty for none
    float captionSize = 24;  // canvas units
};
engine::Button& CreateShellButton(engine::Transform& parent, const ShellButtonDef& def);

// A flat panel with an accent bar along its top edge.
engine::Image& CreateShellCard(engine::Transform& parent, const engine::RectLayout& layout);

struct ShellSliderDef {
    std::string name = "Slider";
    engine::RectLayout layout;
    float maxValue = 1;
    bool wholeNumbers = false;
};
// A thin track with a round knob taller than the track.
engine::Slider& CreateShellSlider(engine::Transform& parent, const ShellSliderDef& def);

// The keyboard and pad focus ring of every screen, in the shell's accent colour.
engine::FocusRing& CreateShellFocusRing(engine::World& world);
