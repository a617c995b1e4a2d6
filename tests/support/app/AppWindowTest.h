#pragma once
// A window test of the whole app, run once per window shape: the parameter has `name`,
// `width` and `height` (points). The app is `_app`; the steps every such test takes are
// at hand, and pictures are kept as "<shape>-<step>" in the folder the test names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "tests/support/Layout.h"
#include "tests/support/app/AppInWindow.h"

namespace testsupport {

// The layout rule of the interface of `world` in the HUD's units; with `shellButtons`, the
// places of the settings and pause buttons that show are kept for them.
inline LayoutRules HudLayoutRules(const engine::World& world, bool shellButtons) {
    LayoutRules rules{.minTextPixels = HudLayout::kMinTextPixels,
                      .minFontUnits = HudLayout::kMinFontSize,
                      .marginUnits = HudLayout::kSafeMargin};
    if (!shellButtons) return rules;
    for (const char* slot : {"Open Settings", "Pause Button"}) {
        const engine::SceneObject* object = world.Find(slot);
        if (object && object->ActiveInHierarchy())
            rules.reserved.push_back(
                {slot, object->GetComponent<engine::RectTransform>()->ScreenRect()});
    }
    return rules;
}

template <class Shape>
class AppWindowTest : public ::testing::TestWithParam<Shape> {
protected:
    explicit AppWindowTest(std::string pictureFolder) : _pictureFolder(std::move(pictureFolder)) {}
    void TearDown() override { _app.Close(); }

    void Frame() { _app.Frame(); }
    void Run(float seconds) { _app.Run(seconds); }
    bool RunUntil(const std::function<bool()>& done, int frames = 600) {
        return _app.RunUntil(done, frames);
    }
    GameLogic::State State() const { return _app.State(); }
    engine::SceneObject* Find(const char* name) const { return _app.World().Find(name); }
    bool Shown(const char* name) const {
        const engine::SceneObject* object = Find(name);
        return object && object->ActiveInHierarchy();
    }
    engine::SceneObject* Selected() const {
        const engine::EventSystem* events = engine::EventSystem::Current();
        return events ? events->CurrentSelected() : nullptr;
    }

    void ClickAt(engine::Vec2 at) { _app.ClickAt(at); }
    void Click(const engine::SceneObject& object) { _app.Click(object); }
    // A click on the centre of the named interface object, which must be there.
    void Click(const char* name) {
        engine::SceneObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        _app.Click(*object);
    }
    // A key pressed and let go through the window system's queue, a frame each; held
    // down for `hold` seconds first when given.
    void Press(engine::Key key, float hold = 0) {
        ASSERT_TRUE(engine::sdl::testing::PushKey(key, true));
        Frame();
        if (hold > 0) Run(hold);
        ASSERT_TRUE(engine::sdl::testing::PushKey(key, false));
        Frame();
    }

    // The interface's layout rule in the HUD's units; with `shellButtons`, the places of the
    // settings and pause buttons that show are kept for them.
    testsupport::LayoutRules HudRules(bool shellButtons = false) const {
        return HudLayoutRules(_app.World(), shellButtons);
    }

    engine::Bitmap Picture(const std::string& step) {
        return _app.Rig().Picture(_app.World(), _pictureFolder,
                                  std::string(this->GetParam().name) + "-" + step);
    }

    AppInWindow _app;

private:
    std::string _pictureFolder;
};

}  // namespace testsupport
