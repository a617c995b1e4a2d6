/*
 * Saves what a camera sees to a PNG file, on a key press or on request. The request and the result
 * are separate steps: TakeScreenshot asks the renderer for a capture and marks it pending, and the
 * renderer's callback later clears the mark and writes the picture. The static entry point reaches
 * whichever handler registered itself last.
 */
#include "game/shell/ScreenshotHandler.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/shell/UIDebugViewer.h"

std::filesystem::path ScreenshotHandler::File() {
    return engine::Application::DataFolder() / "Screenshots" / "CameraScreenshot.png";
}

void ScreenshotHandler::OnCreated() {
    _instance = this;
    _myCamera = GetComponent<engine::Camera>();
}

void ScreenshotHandler::OnDestroyed() {
    // A handler created later may have taken the slot already; its registration must survive this
    // one's end.
    if (_instance.Get() == this) _instance = nullptr;
}

void ScreenshotHandler::OnFrame() {
    if (engine::Input::GetKeyDown(engine::Key::BackQuote)) TakeScreenshot(kSize, kSize);
}

bool ScreenshotHandler::TakeScreenshot(int width, int height) {
    if (_takeScreenshotOnNextFrame) return false;
    engine::Camera* camera = _myCamera.Get();
    engine::Renderer* renderer = GetWorld().GetSystem<engine::Renderer>();
    if (!camera || !renderer) {
        engine::Log::Warning("screenshot: no camera or renderer; nothing is saved");
        return false;
    }
    // The handler may be destroyed before the picture arrives, so the callback holds a Ref and
    // checks it instead of capturing this.
    const engine::Ref<ScreenshotHandler> self(this);
    const bool asked =
        renderer->CaptureCamera(*camera, width, height, [self](const engine::Bitmap& picture) {
            if (ScreenshotHandler* h = self.Get()) {
                // Cleared before writing, so an empty picture or a failed write still leaves the
                // handler ready for the next request.
                h->_takeScreenshotOnNextFrame = false;
                h->Write(picture);
            }
        });
    // Stays false when the renderer refuses, as no callback would then come to clear it.
    _takeScreenshotOnNextFrame = asked;
    return asked;
}

bool ScreenshotHandler::TakeScreenshot_Static(int width, int height) {
    ScreenshotHandler* handler = _instance.Get();
    return handler && handler->TakeScreenshot(width, height);
}

void ScreenshotHandler::Write(const engine::Bitmap& picture) {
    if (picture.Empty()) {
        engine::Log::Error("screenshot: the camera gave no picture; nothing is saved");
        return;
    }
    // WritePngFile makes the folder when missing and logs its own failure.
    if (!engine::WritePngFile(File(), picture)) return;
    engine::Log::Info("Saved CameraScreenshot.png");
    if (UIDebugViewer* viewer = UIDebugViewer::Instance())
        viewer->PrintLog("Saved CameraScreenshot.png");
}
