#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/merge/progress/INewBlockPanel.h"

class Block;
namespace engine {
class AudioSource;
class CanvasGroup;
class Image;
class ParticleBurst;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

// The celebration of a newly reached value: a block of that value over a turning shine,
// with confetti. The progress component opens it; its close control fades it out and
// then switches it off, which lets the next queued opening through. The shine and the
// fade run on real time, so they go on while game time is held.
class NewBlockPanel : public engine::Component, public INewBlockPanel {
public:
    struct Views {
        Block* showingBlock = nullptr;  // the display block of the value
        engine::RectTransform* shineTransform = nullptr;
        engine::Image* image = nullptr;                // the graphic that fades out on closing
        std::vector<engine::ParticleBurst*> confetti;  // one burst per colour
        engine::AudioSource* confettiAudio = nullptr;
        engine::Text* valueText = nullptr;     // the value in figures; may be none
        engine::CanvasGroup* group = nullptr;  // fades the rest of the panel along
        engine::SceneObject* stage = nullptr;  // the block's own scene, on while open
    };
    static constexpr float kRotationSpeed = 8;  // degrees per second
    static constexpr float kFadeTime = 0.5f;    // s of real time

    explicit NewBlockPanel(Views views, float rotationSpeed = kRotationSpeed);

    // INewBlockPanel: the display block takes `index` (outside the value table: ignored).
    void ShowFoundNewBlock(int index) override;
    void UpdateMaxBlockValue(int index) override;
    // Fades the panel out; it switches itself off when the fade ends.
    void HidePanel();
    void DisableObject();

    bool IsHiding() const { return _fade.IsActive(); }
    const Block* ShowingBlock() const { return _showingBlock.Get(); }
    float RotationSpeed() const { return _rotationSpeed; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;

private:
    bool SetValue(int index);
    void SetAlpha(float alpha);

    engine::Ref<Block> _showingBlock;
    engine::RectTransform* _shineTransform;
    float _rotationSpeed;
    engine::Image* _image;
    std::vector<engine::ParticleBurst*> _confetti;
    engine::AudioSource* _confettiAudio;
    engine::Text* _valueText;
    engine::CanvasGroup* _group;
    engine::Ref<engine::SceneObject> _stage;
    engine::Vec3 _rotation{0, 0, 0};  // degrees this frame
    float _imageAlpha = 1;            // the graphic's own alpha, brought back on opening
    engine::Tween _fade;
};
