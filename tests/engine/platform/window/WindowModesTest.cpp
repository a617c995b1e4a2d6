// Fullscreen, minimum size, focus and the window's own keys, on a real window under a
// virtual display; the events come through SDL's queue as the window system sends them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "tests/support/window/AppEventRecorder.h"
#include "tests/support/window/VirtualDisplay.h"

namespace engine {
namespace {

using sdl::testing::PushKey;

// Each test opens its own window through Open, because the definitions differ. It then queues
// events and calls Frame, which delivers them.
class WindowModes : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        _display = testsupport::VirtualDisplay::Acquire(why);
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // with no platform set.
        if (!_display) GTEST_SKIP() << "no virtual display could be started: " << why;
        Input::Reset();
    }
    // False (the test skips) when the display offers no window.
    bool Open(WindowDef def) {
        def.hidden = true;
        _platform = CreateSdlPlatform(def);
        if (!_platform) return false;
        // Subscribes once the window exists, so a change reported while it is being created would
        // not be in the list.
        _changes = _platform->onFullscreenChanged.Subscribe(
            [this](bool on) { _fullscreenChanges.push_back(on); });
        return true;
    }
    void TearDown() override {
        // Drops the subscription while the backend that owns the event still exists.
        _changes.Reset();
        _platform.reset();
    }
    // NewFrame comes first so that the last frame's key downs and ups are gone before PumpEvents
    // adds new ones; Tick comes last so that components see this frame's input.
    void Frame() {
        Input::NewFrame();
        _platform->PumpEvents(_world);
        _world.Tick(1.0f / 60.0f);
    }
    WindowSize Size() { return sdl::testing::SizeOf(*_platform).value_or(WindowSize{}); }

    // Declared first and so destroyed last, after the platform and the world that depend on it.
    std::unique_ptr<testsupport::VirtualDisplay> _display;
    std::unique_ptr<PlatformBackend> _platform;
    World _world;
    Subscription _changes;
    std::vector<bool> _fullscreenChanges;
};

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used in the test
// body. Callers put the definition in a second pair of parentheses, or its commas would split it
// into several macro arguments.
#define OPEN_OR_SKIP(def) \
    if (!Open(def)) GTEST_SKIP() << "the display " << _display->Name() << " offers no window"

struct ChordCase {
    const char* name;
    Key key;
    bool alt;
};

class FullscreenChord : public WindowModes, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(FullscreenChord, SwitchesFullscreenBothWaysAndTheGameNeverSeesIt) {
    OPEN_OR_SKIP((WindowDef{.width = 640, .height = 400}));
    const Key key = GetParam().key;
    // The first press turns fullscreen on and the second turns it off.
    for (const bool expected : {true, false}) {
        ASSERT_TRUE(PushKey(key, true, GetParam().alt));
        Frame();
        EXPECT_EQ(_platform->IsFullscreen(), expected);
        EXPECT_FALSE(Input::GetKeyDown(key));
        ASSERT_TRUE(PushKey(key, false, GetParam().alt));
        Frame();
        // The release has to be swallowed as well, or the game would see a key go up that never
        // went down.
        EXPECT_FALSE(Input::GetKeyUp(key));
    }
    EXPECT_EQ(_fullscreenChanges, (std::vector<bool>{true, false}));
    // The same key without the chord is the game's.
    if (GetParam().alt) {
        ASSERT_TRUE(PushKey(key, true));
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(key));
        EXPECT_FALSE(_platform->IsFullscreen());
    }
}

// name          key           with Alt
const ChordCase kChords[] = {
    {"f11", Key::F11, false},
    {"alt_return", Key::Return, true},
};

INSTANTIATE_TEST_SUITE_P(Chords, FullscreenChord, ::testing::ValuesIn(kChords),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WindowModes, OpensFullscreenWhenAskedWithoutReportingAChange) {
    OPEN_OR_SKIP((WindowDef{.width = 640, .height = 400, .fullscreen = true}));
    Frame();
    EXPECT_TRUE(_platform->IsFullscreen());
    EXPECT_TRUE(_fullscreenChanges.empty());
    EXPECT_TRUE(_platform->SetFullscreen(false));
    EXPECT_FALSE(_platform->IsFullscreen());
    // True means the window is in the asked state, not that it changed.
    EXPECT_TRUE(_platform->SetFullscreen(false));  // already a window: no second report
    EXPECT_EQ(_fullscreenChanges, (std::vector<bool>{false}));
}

TEST_F(WindowModes, NeverOpensOrStaysBelowItsMinimumSize) {
    // Only the width is too small: 200 becomes 360 and 500 stays.
    OPEN_OR_SKIP((WindowDef{.width = 200, .height = 500, .minWidth = 360, .minHeight = 360}));
    EXPECT_EQ(Size(), (WindowSize{360, 500}));
    // A window manager that ignores the size hint lets the player shrink it anyway.
    ASSERT_TRUE(sdl::testing::PushResized(*_platform, 150, 420));
    Frame();
    EXPECT_EQ(Size(), (WindowSize{360, 420}));
    ASSERT_TRUE(sdl::testing::PushResized(*_platform, 600, 100));
    Frame();
    EXPECT_EQ(Size(), (WindowSize{600, 360}));
    // Screen has to follow the corrected 600 by 360, not the 600 by 100 of the event.
    EXPECT_EQ(Screen::Width(), 600);
    EXPECT_EQ(Screen::Height(), 360);
}

TEST_F(WindowModes, FocusChangesReachComponentsOnceEach) {
    OPEN_OR_SKIP((WindowDef{.width = 640, .height = 400}));
    auto* recorder = _world.CreateObject("Recorder").AddComponent<testsupport::AppEventRecorder>();
    Frame();
    // All six events wait for one Frame. The third and fifth repeat the state before them and are
    // dropped, which leaves four reports.
    for (bool focused : {true, false, false, true, true, false})
        ASSERT_TRUE(sdl::testing::PushFocus(*_platform, focused));
    Frame();
    EXPECT_EQ(recorder->focus, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(recorder->pauses.empty()) << "focus alone does not pause the app";
    // Minimising is going to the background: the pause calls, focus untouched.
    ASSERT_TRUE(sdl::testing::PushMinimised(*_platform, true));
    // Both events fall into one frame, and each must still be reported.
    ASSERT_TRUE(sdl::testing::PushMinimised(*_platform, false));
    Frame();
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(recorder->focus.size(), 4u);
}

TEST_F(WindowModes, ThePadsStartButtonArrivesLikeEscape) {
    OPEN_OR_SKIP((WindowDef{.width = 640, .height = 400}));
    ASSERT_TRUE(PushKey(Key::Escape, true));
    // The two come by different routes, a key event and a pad button event, but must show up in
    // the same frame, each under its own Key.
    ASSERT_TRUE(sdl::testing::PushPadButton(Key::PadStart, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyDown(Key::PadStart));
    ASSERT_TRUE(PushKey(Key::Escape, false));
    ASSERT_TRUE(sdl::testing::PushPadButton(Key::PadStart, false));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::PadStart));
}

}  // namespace
}  // namespace engine
