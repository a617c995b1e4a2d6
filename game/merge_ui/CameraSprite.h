#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/render/RenderTexture.h"

// Puts what the camera on its object draws into an interface sprite, so a small 3D scene
// can stand inside a panel above the board. The camera draws into its own target and the
// sprite shows that target where it lies, in the same frame. Without a graphics device the
// sprite stays clear.
class CameraSprite : public engine::Component {
public:
    // `sprite`: the name interface images use; registered now, `size` x `size` pixels.
    CameraSprite(std::string sprite, int size);

    const std::string& SpriteName() const { return _sprite; }
    const engine::RenderTexturePtr& Target() const { return _target; }

protected:
    void OnCreated() override;

private:
    std::string _sprite;
    engine::RenderTexturePtr _target;
};
