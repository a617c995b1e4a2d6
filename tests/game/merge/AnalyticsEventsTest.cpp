#include "MergeFixture.h"
#include "game/merge/ButtonClickAnalyticEventSender.h"

namespace {

using engine::Input;

// What reaches the analytics service for the events the merge board sends: the name and,
// per parameter, its name and type.
struct EventCase {
    const char* action;
    std::function<void(MergeTest&)> act;
    std::vector<std::string> names;
};
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.action;
}
class AnalyticsEventTest : public MergeTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEventTest, SinkHoldsTheEventNamesWithoutParameters) {
    const EventCase& c = GetParam();
    Build();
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
                                    test.Frame([&] { Input::MouseButton(1, true, p); });
                                    test.Frame([&] { Input::MouseButton(1, false, p); });
                                },
                                {}}));

TEST_F(MergeTest, ClickEventNameIsMadeAtTheFirstClickAndKept) {
    Build();
    analytics->Clear();
    Click("Dynamite");
    world.Find("Dynamite")->SetName("Renamed");
    Click("Renamed");
    std::vector<std::string> clicks;
    for (const auto& call : analytics->Calls())
        if (call.name.starts_with("click_")) clicks.push_back(call.name);
    EXPECT_EQ(clicks, (std::vector<std::string>{"click_hud_dynamite", "click_hud_dynamite"}));
}

TEST_F(MergeTest, ClickSenderLowersOnlyAsciiLettersAndIgnoresOtherButtons) {
    engine::SceneObject& button = world.CreateObject("Play_ÄBC");
    auto* sender = button.AddComponent<ButtonClickAnalyticEventSender>("Menu");
    sender->OnPointerClick({.button = engine::PointerButton::Middle});
    sender->OnPointerClick({.button = engine::PointerButton::Right});
    EXPECT_TRUE(analytics->Calls().empty());
    sender->OnPointerClick({.button = engine::PointerButton::Left});
    ASSERT_EQ(analytics->Calls().size(), 1u);
    EXPECT_EQ(analytics->Calls()[0].name, "click_Menu_play_Äbc");
}

}  // namespace
