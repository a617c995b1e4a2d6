#pragma once
// A hidden window on a virtual display, for tests that drive a world through the window
// system and read its pictures back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRect.h"
#include "tests/support/Frames.h"
#include "tests/support/window/NoSystemUrls.h"
#include "tests/support/window/VirtualDisplay.h"

namespace testsupport {

class WindowRig {
public:
    // Opens the window; the reason to skip the test when no display or GL 3.3 window can
    // be had, nothing when it is open.
    std::optional<std::string> Open(int width = 1280, int height = 720, int displayWidth = 1280,
                                    int displayHeight = 720) {
        std::string why;
        _display = testsupport::VirtualDisplay::Acquire(why, displayWidth, displayHeight);
        if (!_display) return "no virtual display could be started: " + why;
        _platform = engine::CreateSdlPlatform({.width = width, .height = height, .hidden = true});
        if (!_platform) return "the display " + _display->Name() + " offers no OpenGL 3.3 window";
        return std::nullopt;
    }
    engine::Renderer& Install(engine::World& world) {
        _renderer = &_platform->Install(world);
        RefuseSystemUrls();
        return *_renderer;
    }
    engine::PlatformBackend& Platform() { return *_platform; }
    engine::Renderer& Renderer() { return *_renderer; }
    void Close() {
        if (_platform) _platform->Uninstall();
        _platform.reset();
    }

    void Frame(engine::World& world) {
        engine::Input::NewFrame();
        _platform->PumpEvents(world);
        world.Tick(kFrameStep);
        _platform->Present();
    }
    void Run(engine::World& world, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrameStep); ++i) Frame(world);
    }
    // One more frame, read back and kept as "<temp>/<folder>/<step>.png" for a look by hand.
    engine::Bitmap Picture(engine::World& world, const std::string& folder,
                           const std::string& step) {
        engine::Input::NewFrame();
        _platform->PumpEvents(world);
        world.Tick(kFrameStep);
        engine::Bitmap image = _renderer->ReadScreen();
        _platform->Present();
        const auto dir = std::filesystem::path(::testing::TempDir()) / folder;
        std::filesystem::create_directories(dir);
        engine::WritePngFile(dir / (step + ".png"), image);
        return image;
    }

    static engine::Vec2 ScreenOf(engine::Vec3 world) {
        const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The picture's pixel at a world point (rows top to bottom).
    static const uint8_t* PixelAt(const engine::Bitmap& image, engine::Vec3 world) {
        const engine::Vec2 s = ScreenOf(world);
        const float scale =
            static_cast<float>(image.width) / static_cast<float>(engine::Screen::Width());
        const int x = std::clamp(static_cast<int>(s.x * scale), 0, image.width - 1);
        const int y =
            std::clamp(image.height - 1 - static_cast<int>(s.y * scale), 0, image.height - 1);
        return image.Pixel(x, y);
    }
    // The part of the picture under a screen rectangle (pixels, origin bottom-left, as
    // RectTransform::ScreenRect gives it), rows top first.
    static engine::Bitmap Under(const engine::Bitmap& image, const engine::UiRect& rect) {
        const int w = static_cast<int>(std::lround(rect.width));
        const int h = static_cast<int>(std::lround(rect.height));
        const int left = static_cast<int>(std::lround(rect.x));
        const int top = image.height - static_cast<int>(std::lround(rect.y)) - h;
        engine::Bitmap part = engine::Bitmap::Filled(std::max(w, 1), std::max(h, 1), 0, 0, 0);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                const int sx = std::clamp(left + x, 0, image.width - 1);
                const int sy = std::clamp(top + y, 0, image.height - 1);
                std::copy_n(image.Pixel(sx, sy), 4, part.Pixel(x, y));
            }
        return part;
    }
    // Largest channel difference between a pixel and a colour, 0..255.
    static int Distance(const uint8_t* p, engine::Color c) {
        const auto d = [](uint8_t v, float f) {
            return std::abs(int{v} - static_cast<int>(std::lround(f * 255)));
        };
        return std::max({d(p[0], c.r), d(p[1], c.g), d(p[2], c.b)});
    }

private:
    std::unique_ptr<testsupport::VirtualDisplay> _display;
    std::unique_ptr<engine::PlatformBackend> _platform;
    engine::Renderer* _renderer = nullptr;
};

}  // namespace testsupport
