/*
 * Runs a celebration panel from opening to fade-out. A valid index is written into the display
 * block and the figures before the owner is switched on; activation then cancels any fade,
 * restores the opacity and starts the stage, bursts and sound. Frames turn the shine by real time.
 * Closing goes through one linear tween whose completion switches the owner off, and that
 * deactivation switches the stage off as well.
 */
#include "game/merge_ui/NewBlockPanel.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleBurst.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/merge/Block.h"
#include "game/merge/Skin.h"

NewBlockPanel::NewBlockPanel(Views views, float rotationSpeed)
    : _showingBlock(views.showingBlock),
      _shineTransform(views.shineTransform),
      _rotationSpeed(rotationSpeed),
      _image(views.image),
      _confetti(std::move(views.confetti)),
      _confettiAudio(views.confettiAudio),
      _valueText(views.valueText),
      _group(views.group),
      _stage(views.stage) {}

void NewBlockPanel::OnCreated() {
    // Taken before a fade has lowered it, so later openings restore the graphic's own alpha and
    // not whatever a fade left behind.
    if (_image) _imageAlpha = _image->GetColor().a;
}

bool NewBlockPanel::SetValue(int index) {
    // The record's largest value is outside input.
    if (index < 0 || index >= kNumbersCount) {
        engine::Log::Warning("NewBlockPanel: value index " + engine::FormatInt(index) +
                             " is outside the value table; ignored");
        return false;
    }
    if (Block* block = _showingBlock.Get()) block->SetBlockValue(index);
    if (_valueText)
        _valueText->SetText(engine::FormatInt(Skin::Numbers()[static_cast<size_t>(index)]));
    return true;
}

void NewBlockPanel::ShowFoundNewBlock(int index) {
    // The index is checked first, so one outside the table leaves the panel as it was instead of
    // opening it on an old value.
    if (SetValue(index)) Owner().SetActive(true);
}

void NewBlockPanel::UpdateMaxBlockValue(int index) {
    SetValue(index);
}

void NewBlockPanel::SetAlpha(float alpha) {
    if (_image) {
        engine::Color c = _image->GetColor();
        c.a = alpha;
        _image->SetColor(c);
    }
}

void NewBlockPanel::OnBecameActive() {
    _rotation = engine::Vec3(0);
    // A fade cut short (the panel opened again at once) must not leave it invisible.
    _fade.Kill();
    SetAlpha(_imageAlpha);
    if (_group) _group->SetAlpha(1);
    if (engine::SceneObject* stage = _stage.Get()) stage->SetActive(true);
    for (engine::ParticleBurst* burst : _confetti)
        if (burst) burst->Play();
    if (_confettiAudio) _confettiAudio->Play();
}

void NewBlockPanel::OnBecameInactive() {
    // If the owner is switched off in mid-fade, the tween must not go on lowering the alpha of a
    // closed panel.
    _fade.Kill();
    if (engine::SceneObject* stage = _stage.Get()) stage->SetActive(false);
}

void NewBlockPanel::OnFrame() {
    // Holds just this frame's step, which is multiplied onto the current rotation: at 8 degrees
    // per second a frame of 0.016 s adds 0.128 degrees.
    _rotation.z = _rotationSpeed * engine::Time::UnscaledDeltaTime();
    if (!_shineTransform) return;
    engine::Transform& t = _shineTransform->Owner().GetTransform();
    t.SetLocalRotation(t.LocalRotation() *
                       glm::angleAxis(glm::radians(_rotation.z), engine::Vec3(0, 0, 1)));
}

void NewBlockPanel::HidePanel() {
    // A second press while it fades changes nothing.
    if (_fade.IsActive() || !Owner().ActiveInHierarchy()) return;
    const float from = _image ? _image->GetColor().a : _imageAlpha;
    _fade = engine::Tweens()
                .To([from] { return from; },
                    [this, from](float a) {
                        SetAlpha(a);
                        // The group follows as a share of the starting alpha, so it begins at 1
                        // even for a translucent graphic: from 0.8, an alpha of 0.4 gives the
                        // group 0.5. A start of 0 would divide by zero.
                        if (_group && from > 0) _group->SetAlpha(a / from);
                    },
                    0.0f, kFadeTime)
                .SetEase(engine::Ease::Linear)
                .SetUpdate(true)
                .SetTarget(this)
                .SetLink(Owner().LifeToken())
                .OnComplete([this] { DisableObject(); });
}

void NewBlockPanel::DisableObject() {
    Owner().SetActive(false);
}
