/*
 * Gives each UI test its own world and drives it by hand: Run and RunUntil both go through Frame,
 * which ticks the world by one fixed step. Elements and labels hang under the root of the one
 * canvas. Input, screen size and save folder are static state, so the constructor sets them again
 * before anything is built.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/foundation/save/SaveStorage.h"
#include "tests/support/Frames.h"
#include "tests/support/Services.h"

namespace uitest {

using testsupport::kFrameStep;

// A world with tweens and one 1280 x 720 canvas, saves in a fresh folder.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        // Members are built before this body runs, so the folder already has its path here.
        SaveStorage::Configure({.folder = folder.Path()});
        world.AddSystem<engine::TweenSystem>();
        canvas = &engine::ui::CreateCanvas(world, {.name = "Canvas"});
    }
    // The screen size outlives the fixture, so a test that changed it must not pass it on.
    ~UiTest() override { engine::Screen::SetSize(1280, 720); }

    engine::Transform& Root() { return canvas->GetTransform(); }
    engine::SceneObject& Element(const std::string& name, const engine::RectLayout& layout) {
        engine::SceneObject& o = world.CreateObject(name, &Root());
        o.AddComponent<engine::RectTransform>()->SetLayout(layout);
        return o;
    }
    engine::Text& Label(const std::string& name = "Label") {
        return engine::ui::CreateText(Root(),
                                      {.name = name, .layout = engine::ui::Centered({200, 50})});
    }

    void Frame() { world.Tick(kFrameStep); }
    // Whole frames until `seconds` of real time have passed.
    void Run(float seconds) {
        testsupport::RunFrames(testsupport::FramesIn(seconds), [this] { Frame(); });
    }
    // Frames until `done` holds (true) or `seconds` of real time pass (false).
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        return testsupport::RunUntil(done, seconds, [this] { Frame(); });
    }
    double Now() const { return world.GetTime().unscaledTime; }

    // Declared before the world and so destroyed after it: the folder outlasts the world's
    // teardown.
    testsupport::TempFolder folder;
    engine::World world;
    engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
