// The settings panel's list: rows that reach other subsystems show only while one listens,
// the language and frame-rate rows keep their choice, and the list scrolls so every row
// can be reached at every window shape, within the layout rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellTestKit.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/shell/HudLayout.h"
#include "game/shell/Settings.h"
#include "game/shell/SettingsActions.h"
#include "game/shell/SettingsPanel.h"
#include "tests/support/Layout.h"

namespace {
using shelltest::FindAnywhere;

// The shape's name becomes part of the test's name, so it has to be unique and made of characters
// googletest accepts there.
std::string ShapeName(const ::testing::TestParamInfo<HudLayout::Shape>& shape) {
    return shape.param.name;
}

// Preferences, screen size, language and input are shared by the whole process, so they are put
// back both before and after a test. The world is built by Start and not by the constructor, which
// lets a test store preferences or subscribe listeners first.
class SettingsRows : public ::testing::Test {
protected:
    SettingsRows() {
        engine::Prefs::DeleteAll();
        engine::Screen::SetSize(1280, 720);
        engine::Localization::Current().SetLanguage("en");
    }
    ~SettingsRows() override {
        // The world goes first, so no panel is left to react while the input, the preferences and
        // the language are reset.
        world.reset();
        engine::Input::Reset();
        engine::Prefs::DeleteAll();
        engine::Screen::SetSize(1280, 720);
        engine::Localization::Current().SetLanguage("en");
    }
    void Start() {
        world = std::make_unique<engine::World>();
        views = BuildSettings(*world);
        Frame();
    }
    // The feed runs after NewFrame and before Tick, so its input belongs to the very frame that is
    // ticked. An empty feed gives a frame without new input.
    void Frame(const std::function<void()>& feed = {}) {
        engine::Input::NewFrame();
        if (feed) feed();
        world->Tick(1.0f / 60.0f);
    }
    void Open() {
        // The panel is switched off first because the rows are decided on opening. This makes Open
        // a real opening even when the panel is already up.
        views.panel->SetActive(false);
        views.settings->Open();
        Frame();
    }
    engine::SceneObject& Object(std::string_view name) {
        engine::SceneObject* object = FindAnywhere(*world, name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    // Tells whether the row is active, not whether it can be seen: a row scrolled out of the list
    // still counts as shown.
    bool Shown(std::string_view name) { return Object(name).ActiveInHierarchy(); }
    engine::UiRect Rect(std::string_view name) {
        return Object(name).GetComponent<engine::RectTransform>()->ScreenRect();
    }
    // Compares only the vertical extent, with half a pixel of slack for rounding. For a list whose
    // bottom is at 100, a row starting at 99.6 is within it and one at 99.4 is not.
    static bool Within(engine::UiRect inner, engine::UiRect outer) {
        return inner.y >= outer.y - 0.5f && inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }

    std::unique_ptr<engine::World> world;
    SettingsViews views;
};

struct ActionRowCase {
    const char* row;  // the row's button
    engine::Event<>* action;
    // Whether a press on the row also closes the settings; the other rows leave the panel open.
    bool closesPanel;
};
const ActionRowCase kActionRows[] = {
    {"How to play", &SettingsActions::HowToPlay, true},
    {"Back up progress", &SettingsActions::BackUpProgress, false},
    {"Restore", &SettingsActions::RestoreProgress, false},
};

// Each row goes through the same four states: opened without a listener, a listener joining while
// the panel is open, opened with the listener, and opened after it left. Only an opening changes
// what is shown, so a new listener has no effect until the next Open.
TEST_F(SettingsRows, AnActionRowShowsOnlyWhileSomebodyListensAndRaisesItsAction) {
    Start();
    for (const ActionRowCase& c : kActionRows) {
        SCOPED_TRACE(c.row);
        Open();
        EXPECT_FALSE(Shown(c.row)) << "nobody would answer the row";
        int raised = 0;
        engine::Subscription listener = c.action->Subscribe([&] { ++raised; });
        EXPECT_FALSE(Shown(c.row)) << "decided when the panel opens, not before";
        Open();
        ASSERT_TRUE(Shown(c.row));
        Object(c.row).GetComponent<engine::Button>()->Click();
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(views.panel->ActiveSelf(), !c.closesPanel);
        listener.Reset();
        Open();
        EXPECT_FALSE(Shown(c.row)) << "the listener left";
    }
}

TEST_F(SettingsRows, ShowFpsStoresItsStateAndTellsTheReadout) {
    // Stored before Start, so that the toggle's first state has to come from the preferences.
    engine::Prefs::SetInt(SettingsActions::kShowFpsKey, 1);
    Start();
    Open();
    EXPECT_FALSE(Shown("Show FPS Toggle")) << "no readout listens";
    std::vector<bool> told;
    engine::Subscription readout =
        SettingsActions::ShowFpsChanged.Subscribe([&](bool on) { told.push_back(on); });
    Open();
    ASSERT_TRUE(Shown("Show FPS Toggle"));
    auto& toggle = *Object("Show FPS Toggle").GetComponent<engine::Toggle>();
    EXPECT_TRUE(toggle.IsOn()) << "restored from the store";
    // Forgets anything the readout was told while the panel opened; only the two changes below
    // should be counted.
    told.clear();
    toggle.SetIsOn(false);
    // The default of -1 keeps a missing key apart from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt(SettingsActions::kShowFpsKey, -1), 0);
    toggle.SetIsOn(true);
    EXPECT_EQ(engine::Prefs::GetInt(SettingsActions::kShowFpsKey, -1), 1);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST_F(SettingsRows, TheLanguageChooserAppliesAndKeepsTheChoice) {
    // The test needs German in the tables. The second click coming back to English also relies on
    // these two being the only languages to step through.
    ASSERT_TRUE(engine::Localization::Current().HasLanguage("de"));
    Start();
    Open();
    ASSERT_TRUE(Shown("Language Choice"));
    auto& title = *Object("Title").GetComponent<engine::Text>();
    EXPECT_EQ(title.GetText(), "SETTINGS");
    auto& choice = *Object("Language Choice").GetComponent<engine::Button>();
    choice.Click();  // en -> de, the languages in order
    EXPECT_EQ(engine::Localization::Current().Language(), "de");
    EXPECT_EQ(engine::Prefs::GetString(Settings::kLanguageKey), "de");
    // The expected title is read from the German table, so rewording the translation does not
    // break the test.
    EXPECT_EQ(title.GetText(), engine::Localization::Current().TextIn("de", "Settings.Title"))
        << "shown texts follow at once";
    const auto& label = *choice.GetTransform().Find("Label")->Owner().GetComponent<engine::Text>();
    // Only part of the label is compared, since it may hold more than the language's name.
    EXPECT_NE(label.GetText().find("Deutsch"), std::string::npos) << label.GetText();
    choice.Click();
    EXPECT_EQ(engine::Localization::Current().Language(), "en") << "round to the first again";
    EXPECT_EQ(engine::Prefs::GetString(Settings::kLanguageKey), "en");
}

// Every row shown: the tallest list there is.
class SettingsRowsAtShape : public SettingsRows,
                            public ::testing::WithParamInterface<HudLayout::Shape> {
protected:
    // The order matters. The size is set before the panel is built, and the listeners join before
    // Open decides the rows. The link to more games is different: its listener hangs on the button
    // itself, so it can only subscribe once Start has built it, but still before Open.
    void SetUp() override {
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        listeners.push_back(SettingsActions::HowToPlay.Subscribe([] {}));
        listeners.push_back(SettingsActions::BackUpProgress.Subscribe([] {}));
        listeners.push_back(SettingsActions::RestoreProgress.Subscribe([] {}));
        listeners.push_back(SettingsActions::ShowFpsChanged.Subscribe([](bool) {}));
        Start();
        moreGames =
            Object("MoreGamesLink").GetComponent<engine::Button>()->onClick.Subscribe([] {});
        Open();
        Frame();
    }
    // Held for the whole test, because a row disappears at the next opening once its listener is
    // gone. These members are destroyed before the base fixture's destructor drops the world, so
    // moreGames lets go while its button still exists.
    std::vector<engine::Subscription> listeners;
    engine::Subscription moreGames;
};

TEST_P(SettingsRowsAtShape, EveryRowIsShownAndTheOpenPanelKeepsTheRule) {
    for (const char* row : {"Music Slider", "Language Choice", "Show FPS Toggle", "How to play",
                            "Back up progress", "Restore", "MoreGamesLink", "Version Value"})
        EXPECT_TRUE(Shown(row)) << row;
    // Landscape shapes, such as 1280 by 720, are too low for all the rows and show the bar; shapes
    // at least as high as wide do not.
    EXPECT_EQ(Shown("Scroll Bar"), GetParam().height < GetParam().width)
        << "a bar only where the rows do not fit";
    // The limits come from HudLayout's own constants, so the test follows them when they change.
    // Every problem found is reported, not only the first.
    const testsupport::LayoutRules rules{.minTextPixels = HudLayout::kMinTextPixels,
                                         .minFontUnits = HudLayout::kMinFontSize,
                                         .marginUnits = HudLayout::kSafeMargin};
    for (const std::string& problem : testsupport::CheckLayout(*world, rules))
        ADD_FAILURE() << problem;
}

TEST_P(SettingsRowsAtShape, TheKeyboardReachesEveryRowAndItIsScrolledIntoView) {
    const engine::UiRect list = Rect("Settings List");
    auto* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    std::vector<std::string> reached;
    // Walks down from whatever is selected on opening until Close. Twelve stops are expected, so
    // the limit of 20 only ends a walk that circles or gets stuck.
    for (int i = 0; i < 20 && (reached.empty() || reached.back() != "Close"); ++i) {
        engine::SceneObject* selected = events->CurrentSelected();
        ASSERT_NE(selected, nullptr);
        reached.push_back(selected->Name());
        // Close is left out of the check because it does not have to lie inside the scrolling
        // list.
        if (selected->Name() != "Close") {
            EXPECT_TRUE(Within(selected->GetComponent<engine::RectTransform>()->ScreenRect(), list))
                << selected->Name() << " is focused out of sight";
        }
        // The key goes down in one frame and up in the next, so every round is a new press. The
        // third frame passes before the selection and its place are read again.
        Frame([] { engine::Input::KeyEvent(engine::Key::Down, true); });
        Frame([] { engine::Input::KeyEvent(engine::Key::Down, false); });
        Frame();
    }
    // Sliders take Left/Right, so Down passes them by row.
    const std::vector<std::string> order{"Music Slider",     "Sound Slider",   "Ads volume Slider",
                                         "Vibration Toggle", "Quality Slider", "Language Choice",
                                         "Show FPS Toggle",  "How to play",    "Back up progress",
                                         "Restore",          "MoreGamesLink",  "Close"};
    // Comparing the whole sequence catches a row that is skipped, visited twice or out of order,
    // as well as a walk that starts elsewhere.
    EXPECT_EQ(reached, order);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsRowsAtShape, ::testing::ValuesIn(HudLayout::kShapes),
                         ShapeName);

// A suite of its own, so that it can be run for the short shapes alone; the set-up with every row
// listening is inherited.
class SettingsListScroll : public SettingsRowsAtShape {};

// Screen y grows upwards here: a rectangle's y is its bottom edge, and rows move to greater y as
// the list scrolls towards its end.
TEST_P(SettingsListScroll, TheWheelAndADragMoveTheListAndHiddenRowsTakeNoPresses) {
    const engine::UiRect list = Rect("Settings List");
    ASSERT_FALSE(Within(Rect("Restore"), list)) << "at this shape the list must scroll";
    // A row below the list's bottom edge but on the screen is clipped for the pointer too.
    int clipped = 0;
    for (const char* row : {"How to play", "Back up progress", "Restore", "MoreGamesLink"}) {
        const engine::Vec2 centre = Rect(row).Center();
        // Skips rows that lie fully in the list and those whose centre is below the screen, where
        // no pointer can go. What remains is hidden by the list's edge alone.
        if (Within(Rect(row), list) || centre.y < 0) continue;
        ++clipped;
        engine::SceneObject* hit = engine::EventSystem::Current()->Raycast(centre);
        EXPECT_TRUE(!hit || hit->Name() != row) << row << " takes presses out of sight";
    }
    // Makes sure the loop tested at least one clipped row; otherwise it could pass by skipping
    // them all.
    EXPECT_GT(clipped, 0);

    // Serves twice: as the pointer's place over the list, and as the height to which the label
    // must return when the list is back at its top.
    const engine::Vec2 inside = Rect("Music Label").Center();
    ASSERT_TRUE(Shown("Scroll Bar")) << "more rows than room: the bar tells";
    const engine::UiRect barAtTop = Rect("Scroll Bar");
    EXPECT_NEAR(barAtTop.y + barAtTop.height, list.y + list.height, 1);
    Frame([&] {
        engine::Input::MouseMove(inside);
        engine::Input::MouseWheel(-2);  // towards the player: further down the list
    });
    const float afterWheel = Rect("Music Label").y;
    // The label's bottom edge is compared with its former centre, so the rows have to move by more
    // than half the label's height. With a label from 500 to 540, the centre is 520 and the bottom
    // edge must rise above that.
    EXPECT_GT(afterWheel, inside.y) << "the rows moved up";
    EXPECT_LT(Rect("Scroll Bar").y, barAtTop.y) << "the bar follows";
    // Far more than the two steps taken before, so the list has to stop at its top instead of
    // running past it.
    Frame([&] { engine::Input::MouseWheel(50); });
    EXPECT_NEAR(Rect("Music Label").Center().y, inside.y, 1) << "stops at the top";
    Frame([&] {
        // Now 200 pixels left of the list; the same wheel movement that scrolled it before must do
        // nothing here.
        engine::Input::MouseMove({list.x - 200, inside.y});
        engine::Input::MouseWheel(-2);
    });
    EXPECT_NEAR(Rect("Music Label").Center().y, inside.y, 1) << "the wheel off the list";

    // A drag that starts on a label pulls the rows with it, and never past the last one.
    const engine::Vec2 grab = Rect("Vibration Label").Center();
    // Pressed in one frame, then moved up 40 pixels a frame for 30 frames, 1200 in all, which is
    // meant to be further than the list can go. The release is at the last point reached, so it
    // adds no movement.
    Frame([&] { engine::Input::PointerDown(0, grab); });
    for (int i = 1; i <= 30; ++i)
        Frame([&] { engine::Input::PointerMove(0, grab + engine::Vec2(0, 40.0f * float(i))); });
    Frame([&] { engine::Input::PointerUp(0, grab + engine::Vec2(0, 1200)); });
    EXPECT_TRUE(Within(Rect("Version Value"), list)) << "dragged to the end";
    // Guards against scrolling too far: the last row may sit at most its own height above the
    // list's bottom. With the bottom at 100 and a row 30 high, its lower edge may be at 130 but no
    // higher.
    EXPECT_LE(Rect("Version Value").y, list.y + Rect("Version Value").height)
        << "the last row stops at the list's bottom";
    // The drag began on this toggle's label, so a press taken for a click would have switched it
    // off.
    EXPECT_TRUE(Object("Vibration Toggle").GetComponent<engine::Toggle>()->IsOn())
        << "a drag that scrolls uses no control";
}

// The shapes whose 720-unit height cannot hold every row.
const HudLayout::Shape kShortShapes[] = {HudLayout::kShapes[1], HudLayout::kShapes[2],
                                         HudLayout::kShapes[3], HudLayout::kShapes[4]};
INSTANTIATE_TEST_SUITE_P(ShortShapes, SettingsListScroll, ::testing::ValuesIn(kShortShapes),
                         ShapeName);

}  // namespace
