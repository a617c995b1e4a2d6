#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

// Puts what the camera on its object draws into an interface sprite, so a small 3D scene
// can stand inside a panel above the board. The camera draws into its own texture; after
// each drawn frame the picture is copied to the sprite (one frame later on screen). Without
// a graphics device the sprite stays clear.
class CameraSprite : public engine::Component {
public:
    // `sprite`: the name interface images use; made now, clear, `size` x `size` pixels.
    CameraSprite(std::string sprite, int size);

    const std::string& SpriteName() const { return _sprite; }
    const engine::RenderTexturePtr& Target() const { return _target; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    std::string _sprite;
    engine::RenderTexturePtr _target;
    engine::TexturePtr _texture;
    engine::Subscription _rendered;
};
