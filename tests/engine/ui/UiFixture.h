#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuilders.h"

// A world with an event system and a 1280x720 screen; `canvas` maps one canvas unit to one
// pixel, so the canvas centre (0, 0) is the screen point (640, 360).
class UiTest : public ::testing::Test {
public:
    UiTest() {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
    }
    ~UiTest() override {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
    }

    static engine::CanvasScaling PixelScaling() {
        return {.mode = engine::CanvasScaleMode::ConstantPixelSize};
    }

    // One frame, as the platform loop runs it: age the input, feed the events, tick.
    void Frame(const std::function<void()>& feed = {}) {
        engine::Input::NewFrame();
        if (feed) feed();
        world.Tick(1.0f / 60.0f);
    }
    void Down(engine::Vec2 p, int finger = 0) {
        Frame([&] { engine::Input::PointerDown(finger, p); });
    }
    void Move(engine::Vec2 p, int finger = 0) {
        Frame([&] { engine::Input::PointerMove(finger, p); });
    }
    void Up(engine::Vec2 p, int finger = 0) {
        Frame([&] { engine::Input::PointerUp(finger, p); });
    }
    void Cancel(int finger = 0) {
        Frame([&] { engine::Input::PointerCancel(finger); });
    }
    void Tap(engine::Vec2 p) {
        Down(p);
        Up(p);
    }
    void Key(engine::Key key) {
        Frame([&] { engine::Input::KeyEvent(key, true); });
        Frame([&] { engine::Input::KeyEvent(key, false); });
    }

    static std::string NameOf(const engine::SceneObject* object) {
        return object ? object->Name() : "";
    }

    engine::World world;
    engine::EventSystem& events = engine::EventSystem::Install(world);
    engine::Canvas& canvas = engine::ui::CreateCanvas(world, {.scaling = PixelScaling()});
    engine::Transform& root = canvas.GetTransform();
};
