#include "game/shell/UI_ButtonClick.h"

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/shell/sounds/GameSounds.h"

UI_ButtonClick::UI_ButtonClick() : _clips{std::string(sounds::kButtonClick)} {}

void UI_ButtonClick::OnCreated() {
    auto* source = GetComponent<engine::AudioSource>();
    // Its own source never plays on its own when the element appears.
    if (!source)
        source = Owner().AddComponent<engine::AudioSource>(engine::AudioSourceDef{}, false);
    _audioSource = source;
}

void UI_ButtonClick::OnPointerClick(const engine::PointerEvent& e) {
    if (e.button != engine::PointerButton::Left || _clips.empty()) return;
    engine::AudioSource* source = _audioSource.Get();
    engine::AudioWorld* audio = engine::AudioWorld::Current();
    if (!source || !audio) return;
    // Its own stream: a click must not shift the games' shared draws (replays stay exact).
    static engine::RandomStream stream;
    const int pick = stream.Range(0, static_cast<int>(_clips.size()));
    if (engine::AudioClipPtr clip = audio->Clip(_clips[static_cast<size_t>(pick)]))
        source->PlayOneShot(clip);
}
