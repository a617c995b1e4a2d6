/*
 * Checks how the app describes its window and how the fullscreen choice travels through the
 * preferences. RememberFullscreen listens to a backend and stores each change, and MakeWindowDef
 * reads the stored value back for the next window. The fixture opens the preferences in a
 * temporary folder before each test, so a test starts with nothing stored.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/WindowSettings.h"
#include "engine/core/Prefs.h"
#include "game/shell/HudLayout.h"
#include "tests/support/Services.h"

namespace {

// A window-less backend whose fullscreen state is a flag, so the app's side can be
// checked without a display.
class FlagBackend final : public engine::PlatformBackend {
public:
    std::string_view Name() const override { return "flag"; }
    engine::Renderer& Install(engine::World&) override { throw std::logic_error("not drawn"); }
    void Uninstall() override {}
    void PumpEvents(engine::World&) override {}
    bool IsPaused() const override { return false; }
    void WaitForEvents(int) override {}
    void Present() override {}
    bool IsFullscreen() const override { return _on; }
    bool SetFullscreen(bool on) override {
        // Asking for the state it already has succeeds without raising the event, so listeners
        // hear only real changes.
        if (on == _on) return true;
        // Set before the event is raised, so a listener that asks IsFullscreen gets the new state.
        _on = on;
        onFullscreenChanged.Raise(on);
        return true;
    }

private:
    bool _on = false;
};

class WindowSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Prefs::Open(_folder.Path())); }
    void TearDown() override { engine::Prefs::Close(); }
    testsupport::TempFolder _folder;
};

TEST_F(WindowSettings, TheWindowCannotBeSmallerThanTheLayoutAllows) {
    const engine::WindowDef def = app::MakeWindowDef();
    EXPECT_EQ(def.minWidth, static_cast<int>(HudLayout::kMinWindowSize.x));
    EXPECT_EQ(def.minHeight, static_cast<int>(HudLayout::kMinWindowSize.y));
    EXPECT_GE(def.width, def.minWidth);
    EXPECT_GE(def.height, def.minHeight);
    EXPECT_FALSE(def.fullscreen) << "a first start opens a window";
}

struct StoredCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A function rather than a value, because it can write only once SetUp has opened the
    // preferences, long after the table is built.
    std::function<void()> store;
    bool fullscreen;
};

class StoredFullscreen : public WindowSettings, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredFullscreen, OnlyOneMeansFullscreen) {
    GetParam().store();
    EXPECT_EQ(app::MakeWindowDef().fullscreen, GetParam().fullscreen);
}

using engine::Prefs;
// name            what the store holds under "Fullscreen"                       opens fullscreen
const StoredCase kStored[] = {
    {"nothing", [] {}, false},
    {"one", [] { Prefs::SetInt("Fullscreen", 1); }, true},
    {"zero", [] { Prefs::SetInt("Fullscreen", 0); }, false},
    {"two", [] { Prefs::SetInt("Fullscreen", 2); }, false},
    {"negative", [] { Prefs::SetInt("Fullscreen", -1); }, false},
    {"float_one", [] { Prefs::SetFloat("Fullscreen", 1.0f); }, false},
    {"text_one", [] { Prefs::SetString("Fullscreen", "1"); }, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoredFullscreen, ::testing::ValuesIn(kStored),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WindowSettings, EachChangeIsStoredWhileRemembered) {
    FlagBackend backend;
    {
        // Storing lasts as long as this subscription, which the end of the block drops.
        const engine::Subscription remember = app::RememberFullscreen(backend);
        ASSERT_TRUE(backend.ToggleFullscreen());
        // The fallback of -1 tells a missing entry from a stored 0.
        EXPECT_EQ(Prefs::GetInt("Fullscreen", -1), 1);
        EXPECT_TRUE(app::MakeWindowDef().fullscreen);
        ASSERT_TRUE(backend.ToggleFullscreen());
        EXPECT_EQ(Prefs::GetInt("Fullscreen", -1), 0);
        EXPECT_FALSE(app::MakeWindowDef().fullscreen);
        ASSERT_TRUE(backend.SetFullscreen(true));
    }
    // Once the window is gone, its changes are no longer the player's choice.
    ASSERT_TRUE(backend.SetFullscreen(false));
    // The last change inside the block stored 1. The backend has since gone back to a window, but
    // nobody was listening, so the 1 stays.
    EXPECT_EQ(Prefs::GetInt("Fullscreen", -1), 1);
}

}  // namespace
