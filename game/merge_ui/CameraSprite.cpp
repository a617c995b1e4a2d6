#include "game/merge_ui/CameraSprite.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"

CameraSprite::CameraSprite(std::string sprite, int size)
    : _sprite(std::move(sprite)),
      _target(engine::RenderTexture::Create({.width = size, .height = size, .depthBits = 24})),
      _texture(engine::Texture::Create(engine::Bitmap::Filled(size, size, 0, 0, 0, 0))) {
    engine::Sprites::Register(_sprite, _texture);
}

void CameraSprite::OnCreated() {
    if (auto* camera = GetComponent<engine::Camera>())
        camera->SetTargetTexture(_target);
    else
        engine::Log::Error("CameraSprite: no camera on '" + Owner().Name() + "'");
}

void CameraSprite::OnBecameActive() {
    _rendered = engine::Camera::RenderedEvent().Subscribe([this](engine::Camera& camera) {
        if (&camera.Owner() != &Owner() || camera.TargetTexture() != _target) return;
        engine::Renderer* renderer = GetWorld().GetSystem<engine::Renderer>();
        if (!renderer || !renderer->HasGpu()) return;
        engine::Bitmap picture = renderer->ReadPixels(*_target);
        if (!picture.Empty()) _texture->SetPixels(std::move(picture));
    });
}

void CameraSprite::OnBecameInactive() {
    _rendered.Reset();
}
