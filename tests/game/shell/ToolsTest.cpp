// The small interface tools: the frame-rate readout, the store link, the click sound, the
// diagnostic label and the screenshot handler without a screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/FPS.h"
#include "game/shell/GameHandler.h"
#include "game/shell/MoreGamesLink.h"
#include "game/shell/ScreenshotHandler.h"
#include "game/shell/SettingsActions.h"
#include "game/shell/ShellWidgets.h"
#include "game/shell/UIDebugViewer.h"
#include "game/shell/UI_ButtonClick.h"
#include "game/shell/sounds/GameSounds.h"
#include "tests/support/Services.h"

namespace {

using engine::World;

// A world of its own for each test, and the key-value store emptied.
class Tools : public ::testing::Test {
protected:
    // Member initializers run first, so the world already exists here, but it is still empty: no
    // widget has read a preference yet.
    Tools() { engine::Prefs::DeleteAll(); }
    ~Tools() override {
        // The world is destroyed before the store is emptied and the process-wide developer flag
        // cleared, so its widgets never see those change.
        world.reset();
        engine::Prefs::DeleteAll();
        engine::Application::SetDeveloperBuild(false);
    }
    // The reference points into the world and is valid only until the world is replaced or reset.
    engine::Text& Label(const char* name = "Label") {
        return engine::ui::CreateText(world->CreateObject(name).GetTransform(), {.name = name});
    }
    // Built before the bodies of derived constructors run, so a derived fixture can add systems to
    // it there.
    std::unique_ptr<World> world = std::make_unique<World>();
};

// The figure is frames divided by seconds, with the first frame counted. For 0.3 and 0.3 that is 3
// / 0.6 = 5. In the long row 28 * 0.015625 + 0.1625 = 0.6 s, and 30 / 0.6 = 50. Four frames in
// 0.75 s make 5.33, shown as 5.
struct FpsCase {
    const char* name;
    std::vector<float> frames;  // s of real time before each frame after the first
    std::string shown;
};
// The first frame starts the count; each interval closes at the first frame more than
// 0.5 s of real time later, with all frames since the start counted.
const FpsCase kFps[] = {
    // 30 frames in 0.6 s: 28 quick ones, then one long one.
    {"ThirtyFramesInSixTenthsIsFifty",
     {0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f,
      0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f,
      0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.015625f,
      0.015625f, 0.015625f, 0.015625f, 0.015625f, 0.1625f},
     "50"},
    // Exactly 0.5 s does not close the interval (the bound is strict).
    {"ExactlyTheIntervalStillWaits", {0.25f, 0.25f}, "0"},
    {"ThreeFramesInSixTenthsAreFive", {0.3f, 0.3f}, "5"},
    // The figure stays until the next interval closes: 4 frames in 0.75 s, then 1 frame.
    {"KeptBetweenIntervals", {0.25f, 0.25f, 0.25f, 0.1f}, "5"},
};

class FpsReadout : public Tools, public ::testing::WithParamInterface<FpsCase> {};

TEST_P(FpsReadout, ShowsFramesOverRealTimeWithNoDecimals) {
    engine::Text& label = Label();
    FPS* fps = world->CreateObject("FPS").AddComponent<FPS>(&label, nullptr);
    // This frame opens the interval and its own 0.01 s is not counted. Otherwise 0.01 + 0.25 +
    // 0.25 would pass 0.5 s, and the case that must still wait would close.
    world->Tick(0.01f);
    for (float dt : GetParam().frames) world->Tick(dt);
    EXPECT_EQ(fps->Shown(), GetParam().shown);
    EXPECT_EQ(label.GetText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Intervals, FpsReadout, ::testing::ValuesIn(kFps),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FpsFormat, RoundsHalvesAwayFromZeroAndShowsNoDecimals) {
    // Rounding halves to the even neighbour, as printf commonly does, would give 2 here.
    EXPECT_EQ(FPS::Format(2.5f), "3");
    EXPECT_EQ(FPS::Format(59.49f), "59");
    EXPECT_EQ(FPS::Format(0), "0");
    // A frame count divided by zero seconds is infinite in floating point; the readout shows 0 for
    // it instead of text such as "inf".
    EXPECT_EQ(FPS::Format(std::numeric_limits<float>::infinity()), "0");
}

TEST_F(Tools, TheReadoutFollowsTheSettingAndShowsInDeveloperBuilds) {
    // Must be stored before the readout is built, since that is when the setting is read. Later
    // changes arrive through the event, which the test raises without touching the store.
    engine::Prefs::SetInt(SettingsActions::kShowFpsKey, 1);
    FPS& on = BuildFpsReadout(*world);
    EXPECT_TRUE(on.IsVisible()) << "the stored setting is read when it is created";
    SettingsActions::ShowFpsChanged.Raise(false);
    EXPECT_FALSE(on.IsVisible());
    SettingsActions::ShowFpsChanged.Raise(true);
    EXPECT_TRUE(on.IsVisible());

    world = std::make_unique<World>();
    engine::Prefs::DeleteAll();
    // With nothing stored the readout starts hidden.
    EXPECT_FALSE(BuildFpsReadout(*world).IsVisible());

    world = std::make_unique<World>();
    // Set before building, with the store still empty, so only the developer flag can make this
    // readout visible.
    engine::Application::SetDeveloperBuild(true);
    FPS& developer = BuildFpsReadout(*world);
    EXPECT_TRUE(developer.IsVisible());
    SettingsActions::ShowFpsChanged.Raise(false);
    EXPECT_TRUE(developer.IsVisible()) << "developer builds always show it";
}

// The store link on a settings-like button, with the URL opener and analytics recorded in
// one journal so their order shows.
class StoreLinkButton : public Tools {
protected:
    StoreLinkButton() {
        engine::AnalyticsService::SetDefault(analytics);
        // The lambda captures the fixture and reads openerTakes at each call, so a test can change
        // the answer after the opener is installed.
        engine::Application::SetUrlOpener([this](std::string_view url) {
            journal.push_back("open " + std::string(url));
            return openerTakes;
        });
    }
    ~StoreLinkButton() override {
        // The opener and the analytics default are process-wide. The opener holds a pointer to
        // this fixture, so it has to be removed before the fixture is gone.
        engine::Application::SetUrlOpener(nullptr);
        engine::AnalyticsService::SetDefault(nullptr);
    }
    engine::Button& LinkButton(const engine::AppConfig& config) {
        engine::Button& button =
            CreateShellButton(world->CreateObject("Row").GetTransform(), {.name = "MoreGamesLink"});
        // The button must exist before this call, which looks through the world for places to
        // attach the link; the 1 accounts for the button just made.
        EXPECT_EQ(AttachMoreGamesLinks(*world, config), 1);
        return button;
    }
    std::vector<std::string> Events() {
        // The journal gets the analytics calls appended as they came after the opener ran.
        std::vector<std::string> out = journal;
        // Lists the opener's entries first and the analytics calls after them, whatever order they
        // came in. A test of the order between the two must have the opener note the number of
        // events itself, as the first test below does.
        for (const auto& c : analytics->Calls()) out.push_back("event " + c.name);
        return out;
    }

    std::shared_ptr<engine::RecordingAnalyticsService> analytics =
        std::make_shared<engine::RecordingAnalyticsService>();
    std::vector<std::string> journal;
    // What the opener answers; false plays a platform that refuses the address.
    bool openerTakes = true;
};

TEST_F(StoreLinkButton, OpensExactlyTheStoreAddressThenReportsTheEvent) {
    engine::AppConfig config;
    config.Set(std::string(kMoreGamesAppIdKey), "org.example.other_game");
    config.Set(std::string(kMoreGamesEventKey), "menu");
    engine::Button& button = LinkButton(config);
    // The event must come after the address was handed over: the opener sees no event yet.
    engine::Application::SetUrlOpener([this](std::string_view url) {
        journal.push_back("open " + std::string(url) + " after " +
                          std::to_string(analytics->Calls().size()) + " events");
        return true;
    });
    button.onClick.Raise();
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "open market://details?id=org.example.other_game after 0 events",
                            "event more_games_link_menu"}));
}

TEST_F(StoreLinkButton, UsesTheDefaultsWithoutSettings) {
    // An empty configuration falls back to both the default id and the default event name.
    LinkButton(engine::AppConfig{}).onClick.Raise();
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "open market://details?id=" + std::string(kMoreGamesDefaultAppId),
                            "event more_games_link_" + std::string(kMoreGamesDefaultEvent)}));
}

TEST_F(StoreLinkButton, AMalformedIdOrARefusedAddressReportsNothing) {
    engine::AppConfig bad;
    // The ampersand and the spaces make this id malformed. It must be turned down before the
    // opener is called, so the journal stays empty and one error is logged.
    bad.Set(std::string(kMoreGamesAppIdKey), "x&rm -rf ~");
    engine::LogCapture log;
    LinkButton(bad).onClick.Raise();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(log.Count("store page not opened", engine::LogLevel::Error), 1);

    // The fresh world drops the first button. The journal is still empty from the first half, so
    // the comparison below can be exact: the address reached the opener, but the refusal kept the
    // event from being reported.
    world = std::make_unique<World>();
    openerTakes = false;
    LinkButton(engine::AppConfig{}).onClick.Raise();
    EXPECT_EQ(Events(), std::vector<std::string>{"open market://details?id=" +
                                                 std::string(kMoreGamesDefaultAppId)});
}

// A world with sound on a null device that tells what started.
class ClickSound : public Tools {
protected:
    ClickSound() {
        auto owned = std::make_unique<engine::NullAudioDevice>();
        // The raw pointer is taken before ownership moves into the world's sound system. It may be
        // used only while that world lives.
        device = owned.get();
        world->AddSystem<engine::AudioWorld>(std::move(owned), sounds::BuildGameSoundBank());
    }
    // Gives the clip names in the order the device recorded their starts, so repeated clips appear
    // once per start.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const engine::PlayEvent& e : device->Events()) out.push_back(e.voice.clip);
        return out;
    }
    static engine::PointerEvent Click(engine::PointerButton button) {
        engine::PointerEvent e;
        e.button = button;
        return e;
    }
    engine::NullAudioDevice* device = nullptr;
};

TEST_F(ClickSound, OnlyThePrimaryButtonPlaysAndEachClickOverlapsTheLast) {
    engine::Button& button =
        CreateShellButton(world->CreateObject("Menu").GetTransform(), {.name = "Play"});
    auto* click = button.Owner().GetComponent<UI_ButtonClick>();
    ASSERT_NE(click, nullptr) << "every shell button carries the click sound";
    world->Tick(0.016f);

    click->OnPointerClick(Click(engine::PointerButton::Right));
    click->OnPointerClick(Click(engine::PointerButton::Middle));
    EXPECT_TRUE(Played().empty());

    // Both clicks come without a frame between them. The event list proves that two sounds
    // started, and the playing count that the first is still going.
    click->OnPointerClick(Click(engine::PointerButton::Left));
    click->OnPointerClick(Click(engine::PointerButton::Left));
    const std::string clip(sounds::kButtonClick);
    EXPECT_EQ(Played(), (std::vector<std::string>{clip, clip}));
    EXPECT_EQ(device->Playing().size(), 2u) << "the second does not cut the first";
}

TEST_F(ClickSound, PicksFromItsOwnClipsAndAnEmptyListPlaysNothing) {
    auto& object = world->CreateObject("Element");
    auto* pair = object.AddComponent<UI_ButtonClick>(
        std::vector<std::string>{std::string(sounds::kMergePop), std::string(sounds::kComboChime)});
    auto* none =
        world->CreateObject("Silent").AddComponent<UI_ButtonClick>(std::vector<std::string>{});
    world->Tick(0.016f);
    // If the two clips are picked evenly, the chance that all 40 picks agree is 2 in 2^40, so the
    // checks for both clips do not depend on luck in practice.
    for (int i = 0; i < 40; ++i) pair->OnPointerClick(Click(engine::PointerButton::Left));
    none->OnPointerClick(Click(engine::PointerButton::Left));
    const std::vector<std::string> played = Played();
    // The total of 40 also shows that the click on the element with no clips added nothing.
    ASSERT_EQ(played.size(), 40u);
    const auto count = std::count(played.begin(), played.end(), std::string(sounds::kMergePop));
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 40) << "both clips are chosen";
}

TEST_F(Tools, ADebugViewerDisabledWhenCreatedNeverPrints) {
    engine::Text& quiet = Label("Quiet");
    // The false given at creation is final for printing: enabling the component afterwards does
    // not make PrintLog write to its label.
    auto* off = world->CreateObject("Off").AddComponent<UIDebugViewer>(&quiet, false);
    EXPECT_FALSE(off->Enabled());
    off->SetEnabled(true);
    off->PrintLog("hello");
    EXPECT_EQ(quiet.GetText(), "");
    // A viewer that was created disabled still registers itself as the instance.
    EXPECT_EQ(UIDebugViewer::Instance(), off);

    engine::Text& loud = Label("Loud");
    auto* on = world->CreateObject("On").AddComponent<UIDebugViewer>(&loud);
    on->PrintLog("hello");
    EXPECT_EQ(loud.GetText(), "hello");
    EXPECT_EQ(UIDebugViewer::Instance(), on) << "the last one created";
}

TEST_F(Tools, WithoutAScreenAScreenshotIsRefusedAndNothingIsWritten) {
    testsupport::TempFolder data;
    // The data folder is process-wide, so the earlier one is kept to be put back at the end.
    const auto previous = engine::Application::DataFolder();
    engine::Application::SetDataFolder(data.Path());
    // With no handler in the world the static call reports failure instead of needing an instance.
    EXPECT_FALSE(ScreenshotHandler::TakeScreenshot_Static(64, 64)) << "no handler";
    auto* handler = world->CreateObject("Camera").AddComponent<ScreenshotHandler>();
    EXPECT_EQ(ScreenshotHandler::Instance(), handler);
    {
        engine::LogCapture log;
        EXPECT_FALSE(handler->TakeScreenshot(64, 64));
        EXPECT_EQ(log.Count("nothing is saved", engine::LogLevel::Warning), 1);
    }
    // A refused request leaves nothing waiting, so the following frame has no picture to take and
    // no file appears.
    EXPECT_FALSE(handler->Pending());
    world->Tick(0.016f);
    EXPECT_FALSE(std::filesystem::exists(ScreenshotHandler::File()));
    // The handler is gone after the next frame, and the static instance must then be null rather
    // than point at a destroyed component.
    world->Destroy(handler->Owner());
    world->Tick(0.016f);
    EXPECT_EQ(ScreenshotHandler::Instance(), nullptr);
    // Runs before the temporary folder is destroyed at the end of the scope. The checks above are
    // EXPECTs, which do not leave the test early, so a failed one does not skip this.
    engine::Application::SetDataFolder(previous);
}

TEST_F(Tools, TheDeveloperHandlerGivesEachMainCameraAScreenshotHandler) {
    // The developer component exists before any camera does, so it has to notice cameras that turn
    // up later.
    world->CreateObject("Developer").AddComponent<GameHandler>();
    auto& first = world->CreateObject("Main Camera");
    first.AddComponent<engine::Camera>();
    world->Tick(0.016f);
    // An ASSERT, because the later lines rely on this component being there.
    ASSERT_NE(first.GetComponent<ScreenshotHandler>(), nullptr);
    EXPECT_EQ(ScreenshotHandler::Instance(), first.GetComponent<ScreenshotHandler>());
    // A second frame with the same camera must not add another handler.
    world->Tick(0.016f);
    EXPECT_EQ(first.GetComponents<ScreenshotHandler>().size(), 1u) << "one each";

    // A game's scene replaces the camera: the new one gets its own.
    world->Destroy(first);
    // Lets the old camera and its handler go before the next one is created, so the two never
    // exist side by side.
    world->Tick(0.016f);
    // This object is not called "Main Camera" and still gets a handler, so the object's name is
    // not what decides.
    auto& second = world->CreateObject("Game Camera");
    second.AddComponent<engine::Camera>();
    world->Tick(0.016f);
    EXPECT_EQ(ScreenshotHandler::Instance(), second.GetComponent<ScreenshotHandler>());
}

}  // namespace
