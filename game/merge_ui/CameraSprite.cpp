/*
 * The constructor makes the render target and registers it as a sprite; creation then points the
 * camera at it.
 */
#include "game/merge_ui/CameraSprite.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"

CameraSprite::CameraSprite(std::string sprite, int size)
    : _sprite(std::move(sprite)),
      _target(engine::RenderTexture::Create({.width = size, .height = size, .depthBits = 24})) {
    engine::Sprites::Register(_sprite, _target);
}

void CameraSprite::OnCreated() {
    // The camera must already be on the object here, or the target is never attached.
    if (auto* camera = GetComponent<engine::Camera>())
        camera->SetTargetTexture(_target);
    else
        engine::Log::Error("CameraSprite: no camera on '" + Owner().Name() + "'");
}
