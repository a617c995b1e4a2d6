// Playing the merge board through its interface: what the arm buttons show, the keyboard's
// way onto the board and back, pointers while the game is paused or beyond the floor, and
// the game-over panel stopping the board behind it.
#include "MergeFixture.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/save/SaveIds.h"
#include "game/merge/Dynamite.h"
#include "game/merge/MergeLayers.h"
#include "game/merge/UniqueBlock.h"
#include "game/merge_ui/BoardFocus.h"
#include "game/merge_ui/StockButtonView.h"
#include "game/shell/GamePause.h"
#include "tests/support/merge/WatchedAdAgent.h"

namespace {

using engine::Input;
using engine::Key;
using State = StockButtonView::State;

// Helpers for tests that work the board through its interface. They follow the results of
// world.Find and GetComponent without a null check, so renaming an object in the scene crashes the
// test here rather than failing an expectation.
class HudPlay : public MergeTest {
protected:
    // GamePause is reached through static calls, so a hold does not belong to a test's world.
    // Resetting at both ends keeps a hold left by a test that stopped early at an ASSERT from
    // freezing the next one.
    HudPlay() { GamePause::Reset(); }
    ~HudPlay() override { GamePause::Reset(); }

    // Goes through the button's own children because both arm buttons have a child called
    // "Caption"; a search of the whole world by that name could not tell them apart.
    const engine::Text& Caption(const char* button) const {
        return *world.Find(button)
                    ->GetTransform()
                    .Find("Caption")
                    ->Owner()
                    .GetComponent<engine::Text>();
    }
    engine::Button& ButtonNamed(const char* name) const {
        return *world.Find(name)->GetComponent<engine::Button>();
    }
    float Alpha(const char* name) const {
        return world.Find(name)->GetComponent<engine::CanvasGroup>()->Alpha();
    }
    // Null when nothing is selected, so tests assert on it before they use the object.
    engine::SceneObject* Selected() const {
        return engine::EventSystem::Current()->CurrentSelected();
    }
    // One key pressed in one frame and let go in the next.
    void Press(Key key) {
        Frame([key] { Input::KeyEvent(key, true); });
        Frame([key] { Input::KeyEvent(key, false); });
    }
    // The frame of the press counts as the first held frame, which is why the loop starts at 1:
    // Hold(Key::Right, 12) runs one press frame and 11 plain ones, then lets go in a thirteenth.
    void Hold(Key key, int frames) {
        Frame([key] { Input::KeyEvent(key, true); });
        for (int i = 1; i < frames; ++i) Frame();
        Frame([key] { Input::KeyEvent(key, false); });
    }
    // Needs an item on the launcher: CurrentBlock() is null from a shot until the next item
    // arrives.
    float WaitingX() const { return spawner->CurrentBlock()->GetTransform().Position().x; }
};

// What each arm button shows, for each stock and each item waiting on the launcher.
struct StockCase {
    // Also becomes the test's name suffix, so it has to be unique and made of letters and digits.
    const char* name;
    int dynamite, wildcard;  // in stock
    const char* arm;         // the button pressed first, or null
    // What the two buttons show after the press, or straight after the start when nothing is
    // pressed.
    State dynamiteState, wildcardState;
};
// GoogleTest finds this overload by argument type and prints the name for a failing case instead
// of the struct's raw bytes.
void PrintTo(const StockCase& c, std::ostream* os) {
    *os << c.name;
}
// HudPlay already brings in testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class StockButtons : public HudPlay, public ::testing::WithParamInterface<StockCase> {};

TEST_P(StockButtons, ShowWhatAPressWouldDo) {
    const StockCase& c = GetParam();
    GameDataZentak record;
    // The stock goes in through the save, written before Build so that the scene starts with these
    // counts.
    record.DynamiteCount = c.dynamite;
    record.UniqueBlockCount = c.wildcard;
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, record, true));
    Build();
    Frame();
    if (c.arm) Click(c.arm);
    Frame();
    const std::pair<const char*, State> expected[] = {{"Dynamite", c.dynamiteState},
                                                      {"Wildcard", c.wildcardState}};
    for (const auto& [name, state] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Caption(name).GetText(), StockButtonView::CaptionFor(state));
        // Ready is the one state that accepts a press. An armed button is therefore not
        // interactable either, yet it keeps its full alpha; the fade is for Empty and Blocked.
        EXPECT_EQ(ButtonNamed(name).IsInteractable(), state == State::Ready);
        const bool faded = state == State::Empty || state == State::Blocked;
        EXPECT_EQ(Alpha(name), faded ? StockButtonView::kFadedAlpha : 1.0f);
        // The lit edge is an object named after its button, such as "Dynamite Armed", and the
        // check is whether the world finds it.
        EXPECT_EQ(world.Find((std::string(name) + " Armed").c_str()) != nullptr,
                  state == State::Armed)
            << "the lit edge shows while armed only";
    }
}

// WildcardArmedTheLastOne starts with one wildcard: arming uses it up, and the button must still
// read as armed, not empty. EmptyPressDoesNothing presses a button with no stock and expects both
// to look as they did before.
INSTANTIATE_TEST_SUITE_P(
    States, StockButtons,
    ::testing::Values(
        // name, dynamite, wildcards, pressed, dynamite shows, wildcard shows
        StockCase{"BothInStock", 5, 1, nullptr, State::Ready, State::Ready},
        StockCase{"DynamiteArmed", 5, 1, "Dynamite", State::Armed, State::Blocked},
        StockCase{"WildcardArmedTheLastOne", 5, 1, "Wildcard", State::Blocked, State::Armed},
        StockCase{"NoDynamite", 0, 2, nullptr, State::Empty, State::Ready},
        StockCase{"EmptyPressDoesNothing", 0, 0, "Dynamite", State::Empty, State::Empty}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HudPlay, ArmedLooksLitAndGoesBackAfterTheShot) {
    Build();
    const auto* face = world.Find("Dynamite")->GetComponent<engine::Image>();
    // A copy, taken before the press: `face` keeps pointing at the live image, so its colour has
    // to be stored to be compared later.
    const engine::Color calm = face->GetColor();
    Click("Dynamite");
    Frame();
    // Brightness is the plain sum of the three channels, so a calm face summing to 1.2 has to go
    // above 1.4 when armed.
    EXPECT_GT(face->GetColor().r + face->GetColor().g + face->GetColor().b,
              calm.r + calm.g + calm.b + 0.2f)
        << "a lighter face while armed";
    // The shot empties the launcher, and the next block takes about a second to come. The buttons
    // must be calm again on the following frame, without waiting for it.
    ShootAt(0.0f, 2);
    Frame();
    EXPECT_EQ(face->GetColor(), calm);
    EXPECT_EQ(Caption("Dynamite").GetText(), "TAP TO ARM");
    EXPECT_EQ(Caption("Wildcard").GetText(), "TAP TO ARM");
}

TEST_F(HudPlay, KeyboardAloneSlidesAndShootsTheWaitingBlock) {
    Build();
    ASSERT_NE(Selected(), nullptr);
    EXPECT_NE(Selected()->GetComponent<BoardFocus>(), nullptr) << "the keys start on the board";
    // Kept from before the shot, since the launcher lets go of the item when it is fired and the
    // flight is checked through this pointer.
    Item* waiting = spawner->CurrentBlock();
    const float start = WaitingX();
    Hold(Key::Right, 12);
    EXPECT_GT(WaitingX(), start + 0.3f) << "Right slides it";
    EXPECT_NE(Selected()->GetComponent<BoardFocus>(), nullptr) << "and keeps the board selected";
    // Long enough to cross the whole line from right of the middle. The end is a hard stop, hence
    // the tight tolerance.
    Hold(Key::A, 60);
    EXPECT_NEAR(WaitingX(), -spawner->OffsetEdge(), 1e-4) << "A slides it to the line's end";
    Press(Key::Space);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr) << "Space shoots";
    Run(0.4f);
    // Shows that the block was really launched up the board and did not merely leave the launcher.
    EXPECT_GT(waiting->GetTransform().Position().z, 2.0f);
    // Return can shoot only when something waits again, so the test sits out the countdown first.
    ASSERT_TRUE(RunUntil([&] { return spawner->CurrentBlock() != nullptr; }, 2.0f));
    Press(Key::Return);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr) << "Return on the board shoots too";
}

TEST_F(HudPlay, KeyboardArmsWithOnePressAndShootsWithTheNext) {
    Build();
    const int stock = progress->DynamiteCount();
    // Down leaves the board for the bottom row. Which button it lands on is left open; the walk to
    // the left below starts from any of them.
    Press(Key::Down);
    engine::SceneObject* onButton = Selected();
    ASSERT_NE(onButton, nullptr);
    ASSERT_TRUE(onButton->Name() == "Dynamite" || onButton->Name() == "Wildcard" ||
                onButton->Name().ends_with(" Video"))
        << onButton->Name();
    // A press that leaves the selection where it was fails the test, so the walk stops at the end
    // of the row instead of looping for ever.
    while (Selected()->Name() != "Dynamite") {
        const std::string before = Selected()->Name();
        Press(Key::Left);
        ASSERT_NE(Selected()->Name(), before) << "Left walks the bottom row to Dynamite";
    }
    EXPECT_TRUE(engine::EventSystem::Current()->FocusVisible()) << "the ring shows the choice";
    // Return both arms on a button and shoots on the board, and arming moves the selection to the
    // board. One press must not do both.
    Press(Key::Return);
    ASSERT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr) << "armed";
    EXPECT_EQ(progress->DynamiteCount(), stock - 1);
    // Half a second is shorter than the wait for the next item, so a stray shot would show up as
    // an empty launcher.
    Run(0.5f);
    EXPECT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr)
        << "the press that armed did not shoot";
    EXPECT_EQ(Caption("Dynamite").GetText(), "ARMED");
    EXPECT_NE(Selected()->GetComponent<BoardFocus>(), nullptr)
        << "the ring moves on to the armed item on the board";
    Press(Key::Return);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr) << "and the next press shoots the dynamite";
}

// The counterpart of keyboard arming: after a click the selection stays on the button, while the
// keyboard moves it to the board. In both cases the armed item waits for a separate press.
TEST_F(HudPlay, PointerArmingLeavesTheBoardToTheNextPress) {
    Build();
    Click("Dynamite");
    ASSERT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->Name(), "Dynamite") << "a pointer user sees what they pressed";
    Run(0.5f);
    EXPECT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr);
    ShootAt(0.0f, 2);
    EXPECT_EQ(spawner->CurrentBlock(), nullptr) << "a press and release on the board shoots";
}

TEST_F(HudPlay, BoardFocusSurroundsTheWaitingItem) {
    Build();
    auto* focus = world.FindComponent<BoardFocus>();
    ASSERT_NE(focus, nullptr);
    for (const float x : {-1.5f, 0.0f, 1.5f}) {
        // The block is moved directly, without input, and the frame that follows gives the ring
        // its chance to catch up. The positions stay within the launch line, whose ends lie at 1.8
        // either side.
        spawner->CurrentBlock()->GetTransform().SetPosition({x, 0.5f, 0});
        Frame();
        const engine::UiRect ring = focus->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Vec2 at = ScreenOf({x, 0.5f, 0});
        EXPECT_TRUE(ring.Contains(at)) << x;
        EXPECT_LT(ring.width, float(engine::Screen::Width()) / 4) << "a ring around one block";
    }
}

// A release while game time stands still does not shoot, whatever stopped it.
struct PausedReleaseCase {
    const char* name;
    // Stops game time while a pointer is down. It gets the fixture so that a case can reach the
    // test's world.
    std::function<void(HudPlay&)> pause;
};
void PrintTo(const PausedReleaseCase& c, std::ostream* os) {
    *os << c.name;
}
class PausedRelease : public HudPlay, public ::testing::WithParamInterface<PausedReleaseCase> {};

TEST_P(PausedRelease, DoesNothing) {
    Build();
    Item* waiting = spawner->CurrentBlock();
    // The press starts at 0.8 and the release comes at -1.5, far enough apart that any drag during
    // the pause would show in the block's x.
    const engine::Vec2 p = AimAt(0.8f);
    Frame([&] { Input::PointerDown(0, p); });
    for (int i = 0; i < 10; ++i) Frame([&] { Input::PointerMove(0, p); });
    GetParam().pause(*this);
    // Without this check a pause that failed to stop time would make the expectations below
    // meaningless.
    ASSERT_EQ(engine::Time::TimeScale(), 0);
    const float x = WaitingX();
    Frame([&] { Input::PointerMove(0, AimAt(-1.5f)); });
    Frame([&] { Input::PointerUp(0, AimAt(-1.5f)); });
    Run(0.5f);
    EXPECT_EQ(spawner->CurrentBlock(), waiting) << "still waiting";
    EXPECT_EQ(WaitingX(), x) << "and not dragged";
    // Play is resumed by hand: the hold is dropped, the time scale restored, and the panel hidden
    // if this case opened one.
    GamePause::Reset();
    engine::Time::SetTimeScale(1);
    if (engine::SceneObject* panel = world.Find("PausePanel")) panel->SetActive(false);
    // Longer than the one-second wait for a new item, so a release that was only postponed would
    // leave another item, or none, in place of `waiting`.
    Run(1.5f);
    EXPECT_EQ(spawner->CurrentBlock(), waiting) << "nor shot once the game goes on";
}

// One case pauses through the HUD's button, the other takes a hold directly with no button
// pressed.
INSTANTIATE_TEST_SUITE_P(Pauses, PausedRelease,
                         ::testing::Values(PausedReleaseCase{"PausePanel",
                                                             [](HudPlay& test) {
                                                                 test.world.Find("HUD")
                                                                     ->GetTransform()
                                                                     .Find("Pause Button")
                                                                     ->Owner()
                                                                     .GetComponent<engine::Button>()
                                                                     ->Click();
                                                             }},
                                           PausedReleaseCase{"AnotherHold",
                                                             [](HudPlay&) {
                                                                 // Its address identifies the hold. Being static, it
                                                                 // still exists after this lambda returns, while the
                                                                 // hold lasts.
                                                                 static const int holder = 0;
                                                                 GamePause::Hold(&holder);
                                                             }}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HudPlay, DragBeyondTheFloorHoldsTheBlockAtTheLineEndAndComesBack) {
    Build();
    const engine::Vec2 start = AimAt(0.0f);
    Frame([&] { Input::PointerDown(0, start); });
    // Far beyond the board's side, where a screen ray meets no floor.
    const engine::Vec2 outside{2.0f, start.y};
    ASSERT_EQ(engine::Physics::Raycast(engine::Camera::Main()->ScreenPointToRay(outside).origin,
                                       engine::Camera::Main()->ScreenPointToRay(outside).direction,
                                       engine::kMaxQueryDistance, kDefaultRaycastLayers),
              std::nullopt)
        << "the test presses beyond the floor";
    for (int i = 0; i < 40; ++i) Frame([&] { Input::PointerMove(0, outside); });
    EXPECT_NEAR(WaitingX(), -spawner->OffsetEdge(), 1e-4) << "held at the line's end";
    // The same press comes back over the floor: leaving it must neither end the drag nor shoot.
    // Following a pointer gets a looser tolerance than resting against the line's end.
    for (int i = 0; i < 40; ++i) Frame([&] { Input::PointerMove(0, AimAt(0.6f)); });
    EXPECT_NEAR(WaitingX(), 0.6f, 0.02f) << "and it follows the pointer back";
    Frame([&] { Input::PointerUp(0, AimAt(0.6f)); });
    EXPECT_EQ(spawner->CurrentBlock(), nullptr);
}

TEST_F(HudPlay, GameOverStopsTheBoardAndShowsTheRecordAsItStands) {
    Build();
    // Close to the launch line, so it lies in the dead zone, and off to the side of the item
    // waiting in the middle.
    Place({1.8f, 0.5f, 1.6f}, 6);
    ASSERT_TRUE(RunUntil([&] { return deadZone->HaveBlockInZone(); }, 2.0f));
    // The pair below goes in with under three frames left on the countdown; placed earlier, it
    // could merge before the game is over.
    ASSERT_TRUE(RunUntil([&] { return deadZone->TimeLeft() < 3 * kFrameStep; }, 8.0f));
    // A pair that touches at once: its merge would finish a few frames after the game over.
    const ItemRef<Block> a = Place({-0.49f, 0.5f, 8}, 5);
    const ItemRef<Block> b = Place({0.49f, 0.5f, 8}, 5);
    const int score = progress->Score();
    ASSERT_TRUE(RunUntil([&] { return deadZone->IsGameOver(); }, 1.0f));
    // Far more time than a merge needs, so a board still running behind the panel would change the
    // score.
    Run(3.0f);
    EXPECT_EQ(progress->Score(), score) << "no merge scores behind the panel";
    EXPECT_TRUE(a.Active() && b.Active()) << "the pair still stands apart";
    const auto text = [&](const char* name) {
        return world.Find(name)->GetComponent<engine::Text>()->GetText();
    };
    EXPECT_EQ(text("SCORE Value"), engine::FormatGrouped(progress->Score()));
    EXPECT_EQ(text("BEST Value"), engine::FormatGrouped(progress->HighScore()));
    // The record holds an index, while the panel shows the number it stands for, so the index is
    // looked up in Skin::Numbers() first.
    EXPECT_EQ(text("BIGGEST BLOCK Value"),
              engine::FormatInt(Skin::Numbers()[size_t(progress->MaxFoundBlockIndex())]));

    // Has to be in the world before Continue is pressed, as the offer depends on an ad being
    // watched.
    world.CreateObject("Ads").AddComponent<testsupport::WatchedAdAgent>();
    Click("Continue");  // the offer's ad watched
    EXPECT_EQ(engine::Time::TimeScale(), 1) << "play goes on";
    ASSERT_TRUE(RunUntil([&] { return progress->Score() > score; }, 2.0f))
        << "the pair merges once the board runs again";
}

}  // namespace
