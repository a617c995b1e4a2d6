/*
 * Each frame it first makes sure the current main camera carries a ScreenshotHandler and only then
 * turns a press of space into a request, so the handler is attached before the request.
 */
#include "game/shell/GameHandler.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/shell/ScreenshotHandler.h"

void GameHandler::OnFrame() {
    if (engine::Camera* camera = engine::Camera::Main();
        camera && !camera->GetComponent<ScreenshotHandler>())
        camera->Owner().AddComponent<ScreenshotHandler>();
    if (engine::Input::GetKeyDown(engine::Key::Space))
        ScreenshotHandler::TakeScreenshot_Static(ScreenshotHandler::kSize,
                                                 ScreenshotHandler::kSize);
}
