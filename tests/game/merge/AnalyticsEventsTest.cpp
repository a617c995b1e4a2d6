/*
 * Checks which analytics events the merge board and its buttons send, and how click events get
 * their names. The board tests build the board, clear the recorder, perform an action and compare
 * the recorded names in order. The sender tests attach a click sender to a plain object and call
 * its handler directly, so no board or pointer input is involved.
 */
#include "MergeFixture.h"
#include "game/merge/ButtonClickAnalyticEventSender.h"

namespace {

using engine::Input;

// What reaches the analytics service for the events the merge board sends: the name and,
// per parameter, its name and type.
struct EventCase {
    const char* action;
    std::function<void(MergeTest&)> act;
    // The expected events in the order they are sent; an empty list means that the action must
    // send nothing.
    std::vector<std::string> names;
};
// GoogleTest finds this overload by argument type and prints the action in place of the raw bytes
// of the case.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.action;
}
// WithParamInterface adds only the parameter, because MergeTest already brings the test base
// class; TestWithParam would bring a second one.
class AnalyticsEventTest : public MergeTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEventTest, SinkHoldsTheEventNamesWithoutParameters) {
    const EventCase& c = GetParam();
    Build();
    // Events sent while the board is built must not count towards the case.
    analytics->Clear();
    c.act(*this);
    std::vector<std::string> names;
    for (const auto& call : analytics->Calls()) {
        EXPECT_EQ(call.kind, engine::RecordingAnalyticsService::Call::Kind::Event);
        EXPECT_TRUE(call.parameters.empty()) << call.name;
        names.push_back(call.name);
    }
    EXPECT_EQ(names, c.names);
}

// Where a button has an effect with an event of its own, that event comes before the click event:
// the skin button gives "skin_3" and then "click_hud_skin". The comparison is by order, so
// swapping the two in the game fails the case.
INSTANTIATE_TEST_SUITE_P(
    Analytics, AnalyticsEventTest,
    ::testing::Values(EventCase{"change to skin 0",
                                [](MergeTest&) { SkinManager::Instance()->ChangeSkin(0); },
                                {"skin_0"}},
                      EventCase{"change to skin 3",
                                [](MergeTest&) { SkinManager::Instance()->ChangeSkin(3); },
                                {"skin_3"}},
                      EventCase{"next skin from the last",
                                [](MergeTest&) {
                                    SkinManager& m = *SkinManager::Instance();
                                    // The last skin is number 3, so the next one wraps round to 0
                                    // and both changes are recorded.
                                    m.ChangeSkin(m.SkinCount() - 1);
                                    m.NextSkin();
                                },
                                {"skin_3", "skin_0"}},
                      EventCase{"skin button",
                                [](MergeTest& test) { test.Click("Skin"); },
                                {"skin_3", "click_hud_skin"}},
                      EventCase{"dynamite button",
                                [](MergeTest& test) { test.Click("Dynamite"); },
                                {"first_use_dynamite", "click_hud_dynamite"}},
                      EventCase{"wildcard button",
                                [](MergeTest& test) { test.Click("Wildcard"); },
                                {"click_hud_wildcard"}},
                      EventCase{
                          "a drag and a shot", [](MergeTest& test) { test.ShootAt(1.0f); }, {}},
                      EventCase{"a right click on a button",
                                [](MergeTest& test) {
                                    const engine::Vec2 p = test.CenterOf("Dynamite");
                                    // Press and release go in separate frames, as in a real click.
                                    // Button 1 is the right one and must cause neither the action
                                    // nor an event.
                                    test.Frame([&] { Input::MouseButton(1, true, p); });
                                    test.Frame([&] { Input::MouseButton(1, false, p); });
                                },
                                {}}));

TEST_F(MergeTest, ClickEventNameIsMadeAtTheFirstClickAndKept) {
    Build();
    analytics->Clear();
    Click("Dynamite");
    // The lookup for the second click needs the new name, while the event must keep the one made
    // at the first click.
    world.Find("Dynamite")->SetName("Renamed");
    Click("Renamed");
    // The prefix filter leaves out events of the action itself, such as "first_use_dynamite".
    std::vector<std::string> clicks;
    for (const auto& call : analytics->Calls())
        if (call.name.starts_with("click_")) clicks.push_back(call.name);
    EXPECT_EQ(clicks, (std::vector<std::string>{"click_hud_dynamite", "click_hud_dynamite"}));
}

TEST_F(MergeTest, ClickSenderIgnoresOtherButtons) {
    engine::SceneObject& button = world.CreateObject("Play");
    auto* sender = button.AddComponent<ButtonClickAnalyticEventSender>("menu");
    // The handler gets each button directly; only the left one may send, which makes
    // "click_menu_play" from the placement "menu" and the object "Play".
    sender->OnPointerClick({.button = engine::PointerButton::Middle});
    sender->OnPointerClick({.button = engine::PointerButton::Right});
    EXPECT_TRUE(analytics->Calls().empty());
    sender->OnPointerClick({.button = engine::PointerButton::Left});
    ASSERT_EQ(analytics->Calls().size(), 1u);
    EXPECT_EQ(analytics->Calls()[0].name, "click_menu_play");
}

// Click events are named in lower case with single underscores, whatever the designer
// called the placement and the element.
struct ClickNameCase {
    const char* placement;
    const char* element;
    const char* event;
};
void PrintTo(const ClickNameCase& c, std::ostream* os) {
    *os << c.placement << " / " << c.element;
}
class ClickName : public MergeTest, public ::testing::WithParamInterface<ClickNameCase> {};

// The event is "click_", the placement, an underscore and the element name, each put into the
// common form.
TEST_P(ClickName, SentInLowerCaseWithUnderscores) {
    engine::SceneObject& button = world.CreateObject(GetParam().element);
    button.AddComponent<ButtonClickAnalyticEventSender>(GetParam().placement)
        ->OnPointerClick({.button = engine::PointerButton::Left});
    ASSERT_EQ(analytics->Calls().size(), 1u);
    EXPECT_EQ(analytics->Calls()[0].name, GetParam().event);
}

// Runs of spaces, underscores and hyphens become one underscore, and those at the ends vanish: "
// Two   Spaces " gives "two_spaces". Capitals inside a word do not split it, so "PlayButton"
// becomes "playbutton". Only ASCII letters are lowered: the two bytes of the capital Ä stay while
// "BC" becomes "bc". That literal is written in two pieces because B and C are hex digits and
// would otherwise be read as part of the escape before them.
INSTANTIATE_TEST_SUITE_P(Names, ClickName,
                         ::testing::Values(
                             // placement, element name, event sent
                             ClickNameCase{"hud", "Main Menu", "click_hud_main_menu"},
                             ClickNameCase{"hud", "Dynamite Video", "click_hud_dynamite_video"},
                             ClickNameCase{"hud", "Pause Button", "click_hud_pause_button"},
                             ClickNameCase{"HUD", "Game Over Main Menu",
                                           "click_hud_game_over_main_menu"},
                             ClickNameCase{"hud", "  Two   Spaces ", "click_hud_two_spaces"},
                             ClickNameCase{"hud", "Btn__Resume-2", "click_hud_btn_resume_2"},
                             ClickNameCase{"Main Menu", "PlayButton", "click_main_menu_playbutton"},
                             ClickNameCase{"Menu",
                                           "Play_\xC3\x84"
                                           "BC",
                                           "click_menu_play_\xC3\x84"
                                           "bc"}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(MergeTest, EveryHudButtonClickIsALowerCaseName) {
    Build();
    analytics->Clear();
    for (const char* name : {"Skin", "Pause Button", "Dynamite Video", "Wildcard Video"}) {
        Click(name);
        // A few frames let the click take effect before the panel is looked for. The pause panel
        // is then switched off, so that the next button is clicked without it.
        for (int i = 0; i < 3; ++i) Frame();
        if (engine::SceneObject* panel = world.Find("PausePanel")) panel->SetActive(false);
    }
    std::vector<std::string> clicks;
    for (const auto& call : analytics->Calls())
        if (call.name.starts_with("click_")) clicks.push_back(call.name);
    EXPECT_EQ(clicks,
              (std::vector<std::string>{"click_hud_skin", "click_hud_pause_button",
                                        "click_hud_dynamite_video", "click_hud_wildcard_video"}));
}

}  // namespace
