// Labels bound to terms follow the language, and a text too long for its box wraps or
// shrinks, never below the smallest readable size, so the layout rule sees it fit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "tests/support/Layout.h"

namespace {

namespace ui = engine::ui;

// Measures the box around the drawn ink at the given size. The fit tests use it to check the
// result of FitText() by a separate layout instead of relying on its own `fits` flag.
engine::Vec2 Ink(const std::string& text, float size) {
    const engine::TextLayout ink =
        engine::LayoutText(*engine::Font::Default(), text, {.size = size});
    return ink.inkMax - ink.inkMin;
}

// One text, its box and the expected outcome. The flags are independent: a text can shrink and
// still not fit, as the last case does.
struct FitCase {
    const char* name;
    const char* text;
    engine::Vec2 box;
    bool wraps;    // shown on two lines
    bool shrinks;  // drawn smaller than 40
    bool fits;
};
// The two "Fortschritt" cases show how the box decides: with a height of 110 there is room for a
// second line at size 40, while a height of 50 leaves only shrinking.
const FitCase kFits[] = {
    {"ShortStaysAsItIs", "PLAY", {300, 60}, false, false, true},
    {"LongWordShrinks", "EINSTELLUNGEN", {300, 60}, false, true, true},
    {"LongPhraseWrapsInATallBox", "Fortschritt sichern jetzt", {300, 110}, true, false, true},
    {"LongPhraseShrinksInAFlatBox", "Fortschritt sichern", {380, 50}, false, true, true},
    {"NeverBelowTheMinimum", "Donaudampfschifffahrt", {120, 50}, false, true, false},
};

class FitTextCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTextCases, WrapsOrShrinksIntoTheBox) {
    const FitCase& c = GetParam();
    // 40 is the size the text starts from and 24 the smallest it may reach; the checks below use
    // the same two numbers.
    const FittedText fitted = FitText(*engine::Font::Default(), c.text, 40, 24, c.box);
    EXPECT_EQ(fitted.text.find('\n') != std::string::npos, c.wraps) << fitted.text;
    EXPECT_EQ(fitted.size < 40, c.shrinks) << fitted.size;
    EXPECT_GE(fitted.size, 24);
    EXPECT_EQ(fitted.fits, c.fits);
    const engine::Vec2 ink = Ink(fitted.text, fitted.size);
    // One unit of tolerance absorbs rounding: ink up to 301 wide still counts as fitting a box of
    // 300.
    if (c.fits) {
        EXPECT_LE(ink.x, c.box.x + 1);
        EXPECT_LE(ink.y, c.box.y + 1);
    } else {
        // Only the width is checked here, because the one case that does not fit is a single word
        // with no space to wrap at, so it runs over sideways.
        EXPECT_GT(ink.x, c.box.x + 1) << "reported as overflowing only when it does";
    }
}

// The case's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique within kFits.
INSTANTIATE_TEST_SUITE_P(Texts, FitTextCases, ::testing::ValuesIn(kFits),
                         [](const ::testing::TestParamInfo<FitCase>& fit) {
                             return std::string(fit.param.name);
                         });

// A shell canvas in a world of its own, on a screen of fixed size with English as the starting
// language. Tests add labels, change their text and ask Problems() what the layout rule reports.
class LabelsOnACanvas : public ::testing::Test {
protected:
    LabelsOnACanvas() {
        engine::Screen::SetSize(1280, 720);
        l10n.LoadFolder(engine::AssetFolder() / "localization");
        engine::Localization::Current().SetLanguage("en");
    }
    ~LabelsOnACanvas() override {
        // The world goes first, so no bound label is left to react when the language is set back
        // for the next test.
        world.reset();
        engine::Localization::Current().SetLanguage("en");
    }
    engine::Text& Label(const std::string& text, engine::Vec2 box, engine::Vec2 at = {0, 0},
                        float size = 40) {
        return ui::CreateText(
            root->GetTransform(),
            {.name = "Label", .layout = ui::Centered(box, at), .text = text, .fontSize = size});
    }
    std::vector<std::string> Problems() {
        // The tick gives the canvas a frame to fit its texts; checking straight after SetText()
        // would look at a label that has not been fitted yet.
        world->Tick(1.0f / 60.0f);
        // The limits for pixel size and margin are set to zero, which leaves the smallest font
        // size and the fit of each text as what these tests are about.
        return testsupport::CheckLayout(
            *world,
            {.minTextPixels = 0, .minFontUnits = HudLayout::kMinFontSize, .marginUnits = 0});
    }

    // The order of these members matters: `root` is initialised from `world`, and `l10n` is
    // declared first so that it outlives both.
    engine::Localization l10n;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::SceneObject* root = &CreateShellCanvas(*world, "Canvas", 0).Owner();
};

TEST_F(LabelsOnACanvas, ATextWrittenLaterIsFittedAndTheLayoutRuleSeesItFit) {
    engine::Text& label = Label("OK", {260, 56});
    ASSERT_TRUE(Problems().empty());
    label.SetText("HAUPTMENÜ ÖFFNEN");
    EXPECT_TRUE(Problems().empty()) << "a shell canvas fits its texts";
    EXPECT_LT(label.FontSize(), 40);
    EXPECT_GE(label.FontSize(), HudLayout::kMinFontSize);
    // Fitting has to start from the label's own size of 40 each time. If it started from the last
    // shrunken size, the label could never grow back.
    label.SetText("OK");
    world->Tick(1.0f / 60.0f);
    EXPECT_EQ(label.FontSize(), 40) << "back to its own size once the text is short again";
    label.SetText("EINE VIEL ZU LANGE ZEILE FÜR DIESEN KASTEN");
    // Exactly one problem is expected: the overflow. The font size is at the minimum and not below
    // it, so it must not be reported as well.
    const auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u) << "too long even at the minimum: still reported";
    EXPECT_NE(problems[0].find("does not fit"), std::string::npos) << problems[0];
    EXPECT_EQ(label.FontSize(), HudLayout::kMinFontSize);
}

TEST_F(LabelsOnACanvas, ABoundLabelFollowsTheLanguage) {
    engine::Text& title = Localize(Label("", {560, 72}), "Settings.Title");
    // This label is bound to a function instead of a term, so its number is put into the text of
    // the new language when that changes. The offset of 100 exceeds the box height of 72, which
    // keeps the two labels apart.
    engine::Text& round = Localize(Label("", {560, 72}, {0, -100}), [] {
        return engine::Tr("Bricks.RoundN", {engine::FormatInt(12)});
    });
    EXPECT_EQ(title.GetText(), "SETTINGS");
    EXPECT_EQ(round.GetText(), "ROUND 12");
    ASSERT_TRUE(engine::Localization::Current().SetLanguage("de"));
    // No frame runs between SetLanguage() and these checks, so bound labels must take the new text
    // at once.
    EXPECT_EQ(title.GetText(), engine::Localization::Current().TextIn("de", "Settings.Title"));
    EXPECT_EQ(round.GetText(), "RUNDE 12");
    for (const std::string& problem : Problems()) ADD_FAILURE() << problem;
}

}  // namespace
