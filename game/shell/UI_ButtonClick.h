#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class AudioSource;
}

// The click sound of an interface element: a primary-button click plays one of `_clips`
// (by name in the world's sound bank, chosen at random) once on the element's own sound
// source, over whatever it still plays. Other buttons, and an empty list, play nothing.
class UI_ButtonClick : public engine::Component, public engine::PointerHandler {
public:
    UI_ButtonClick();  // the shell's click sound
    explicit UI_ButtonClick(std::vector<std::string> clips) : _clips(std::move(clips)) {}

    void OnPointerClick(const engine::PointerEvent& e) override;

protected:
    // Takes the sound source on its object (adds one when there is none).
    void OnCreated() override;

private:
    std::vector<std::string> _clips;
    engine::Ref<engine::AudioSource> _audioSource;
};
