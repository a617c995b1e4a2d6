#pragma once
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
struct Bitmap;
}  // namespace engine

// A developer tool on a camera's object: the tilde key (or TakeScreenshot) has the camera
// draw its next frame into a square off-screen target, which is written upright as
// "<data folder>/Screenshots/CameraScreenshot.png" (the folder made when missing, an older
// file replaced). A request while one is pending is ignored, so two give one file; a failed
// write is logged, and the camera goes back to the screen in every case.
class ScreenshotHandler : public engine::Component {
public:
    static constexpr int kSize = 2048;  // pixels, each side

    static ScreenshotHandler* Instance() { return _instance.Get(); }
    static std::filesystem::path File();  // where the picture goes

    // False (logged) when nothing will be written: no camera, no renderer, or one pending.
    bool TakeScreenshot(int width, int height);
    // On the live handler; nothing without one.
    static bool TakeScreenshot_Static(int width, int height);
    bool Pending() const { return _takeScreenshotOnNextFrame; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnFrame() override;

private:
    void Write(const engine::Bitmap& picture);

    static inline engine::Ref<ScreenshotHandler> _instance;
    engine::Ref<engine::Camera> _myCamera;
    bool _takeScreenshotOnNextFrame = false;
};
