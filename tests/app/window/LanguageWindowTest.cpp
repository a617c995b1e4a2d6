// The language switched in the settings, in a real window: the settings, the merge game's
// HUD, the pause panel, the menu and the bricks game's HUD then read in German, and no text
// overflows its box or falls under the smallest readable size at a phone, a desktop and a
// landscape phone shape. Pictures: "zentak-language/<shape>-<screen>.png" in the test's
// temporary folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "game/shell/MainMenu.h"
#include "game/shell/Settings.h"
#include "tests/support/Layout.h"
#include "tests/support/app/AppWindowTest.h"

namespace {

using engine::Key;

const HudLayout::Shape kLanguageShapes[] = {
    {"portrait_phone", 390, 844}, {"16x9", 1280, 720}, {"landscape_phone", 844, 390}};

std::string ShapeName(const ::testing::TestParamInfo<HudLayout::Shape>& shape) {
    return shape.param.name;
}

class LanguageInWindow : public testsupport::AppWindowTest<HudLayout::Shape> {
protected:
    LanguageInWindow() : AppWindowTest("zentak-language") {}
    void SetUp() override {
        if (auto skip = _app.Open(GetParam().width, GetParam().height, 2600, 1100))
            GTEST_SKIP() << *skip;
        ASSERT_NO_FATAL_FAILURE(_app.Boot(7));
        // Whatever the machine's locale, the run starts from English.
        ASSERT_TRUE(engine::Localization::Current().SetLanguage("en"));
    }
    void TearDown() override {
        _app.Close();
        engine::Localization::Current().SetLanguage("en");
    }

    // The text shown by `path` ("Parent/Child" or a name) among the active objects.
    std::string TextOf(const std::string& parent, const std::string& child) const {
        for (engine::Text* text : _app.World().FindComponents<engine::Text>()) {
            const engine::SceneObject& o = text->Owner();
            const engine::Transform* up = o.GetTransform().Parent();
            if (o.Name() == child && up && up->Owner().Name() == parent && o.ActiveInHierarchy())
                return text->GetText();
        }
        return "<" + parent + "/" + child + " not shown>";
    }
    static std::string German(const char* term) {
        return engine::Localization::Current().TextIn("de", term);
    }
    // Shown texts have no line breaks of their own but may be wrapped to fit.
    static std::string Unwrapped(std::string text) {
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }

    void Check(const std::string& screen) {
        Frame();
        Picture(screen);
        const testsupport::LayoutRules rules = HudRules(true);
        // What a language changes: whether a text fits its box and stays readable. Places
        // and overlaps are the screens' own test's.
        for (const std::string& problem : testsupport::CheckLayout(_app.World(), rules))
            if (problem.find("does not fit") != std::string::npos ||
                problem.find(" units, below ") != std::string::npos ||
                problem.find(" px high, below ") != std::string::npos)
                ADD_FAILURE() << screen << ": " << problem;
    }
    void Play(int buildIndex) {
        engine::Button* button = _app.World().FindComponent<MainMenu>()->ButtonFor(buildIndex);
        ASSERT_NE(button, nullptr);
        Click(button->Owner());
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }, 900));
        Run(2.0f);
    }
    void LeaveToMenu() {
        GameLogic::Instance()->OnMainMenuExit();
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }, 900));
        Run(0.2f);
    }
};

TEST_P(LanguageInWindow, GermanChosenInTheSettingsReachesEveryScreenAndFits) {
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }, 900));
    ASSERT_NO_FATAL_FAILURE(Play(1));
    // A first run may begin with the tutorial; it is the panels' own to test.
    if (Shown("TutorialPopUp")) {
        ASSERT_NO_FATAL_FAILURE(Click("Tutorial Skip"));
    }
    ASSERT_NO_FATAL_FAILURE(Click("Open Settings"));
    ASSERT_TRUE(Shown("Language Choice"));
    ASSERT_NO_FATAL_FAILURE(Click("Language Choice"));
    ASSERT_EQ(engine::Localization::Current().Language(), "de");
    EXPECT_EQ(engine::Prefs::GetString(Settings::kLanguageKey), "de") << "kept for the next start";
    EXPECT_EQ(Unwrapped(TextOf("Card", "Title")), German("Settings.Title"));
    EXPECT_EQ(Unwrapped(TextOf("Music Row", "Music Label")), German("Settings.Music"));
    Check("settings");

    Press(Key::Escape);
    ASSERT_FALSE(Shown("Language Choice"));
    EXPECT_EQ(Unwrapped(TextOf("ScoreCard", "Caption")), German("Common.Score"));
    EXPECT_EQ(Unwrapped(TextOf("Open Settings", "Label")), German("Settings.Open"));
    EXPECT_EQ(Unwrapped(TextOf("Pause Button", "Label")), German("Pause.Button"));
    Check("merge");

    Press(Key::Escape);
    ASSERT_TRUE(RunUntil([&] { return Shown("Main Menu"); }, 200)) << "no pause panel";
    EXPECT_EQ(Unwrapped(TextOf("Resume", "Label")), German("Pause.Resume"));
    EXPECT_EQ(Unwrapped(TextOf("Main Menu", "Label")), German("Common.MainMenu"));
    Check("merge-pause");
    Press(Key::Escape);

    ASSERT_NO_FATAL_FAILURE(LeaveToMenu());
    EXPECT_EQ(Unwrapped(TextOf("MainMenu", "Tagline")), German("Menu.Tagline"));
    EXPECT_EQ(Unwrapped(TextOf("Quit", "Label")), German("Menu.Quit"));
    EXPECT_EQ(Unwrapped(TextOf("Game 2", "Caption")), German("Menu.Bricks.Caption"));
    Check("menu");

    ASSERT_NO_FATAL_FAILURE(Play(2));
    EXPECT_EQ(Unwrapped(TextOf("Game View", "ROUND Caption")), German("Bricks.Round"));
    EXPECT_EQ(Unwrapped(TextOf("Game View", "BALLS Caption")), German("Bricks.Balls"));
    Check("bricks");
}

INSTANTIATE_TEST_SUITE_P(Shapes, LanguageInWindow, ::testing::ValuesIn(kLanguageShapes), ShapeName);

}  // namespace
