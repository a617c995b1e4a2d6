// The bricks HUD at every window shape of the layout rule: nothing overlaps, nothing comes
// closer than the safe margin to an edge, no text is too small, controls are big enough
// to hit, the shell's settings slot and the pause slot stay clear, and no part of the HUD
// covers the field (walls and bricks) as the camera shows it.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "BricksFixture.h"
#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/scenes/bricks/BoardFraming.h"
#include "game/shell/BackHandler.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"

namespace HudLayout {
inline void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name << " " << shape.width << "x" << shape.height;
}
}  // namespace HudLayout

namespace brickstest {
namespace {

using engine::UiRect;
using engine::Vec2;

constexpr float kMinControl = 44;  // canvas units, both ways

struct Box {
    std::string what;
    UiRect rect;  // pixels
};

bool Overlap(const UiRect& a, const UiRect& b) {
    constexpr float e = 0.5f;  // pixels: edges that touch do not overlap
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
           b.y + e < a.y + a.height;
}

// The active texts (those of a control count as the control) and controls on the named
// canvas, or on every canvas of the game but the touch panel's.
std::vector<Box> HudBoxes(const engine::World& world, const std::string& canvasName = {}) {
    std::vector<Box> boxes;
    const auto onHud = [&](const engine::SceneObject& o) {
        const engine::Canvas* canvas = engine::Canvas::RootOf(o);
        if (!canvas || !canvas->Enabled()) return false;
        const std::string& name = canvas->Owner().Name();
        return canvasName.empty() ? name != "Touch Canvas" : name == canvasName;
    };
    for (const engine::Selectable* s : world.FindComponents<engine::Selectable>())
        if (s->IsActiveAndEnabled() && onHud(s->Owner()))
            boxes.push_back({s->Owner().Name(),
                             s->Owner().GetComponent<engine::RectTransform>()->ScreenRect()});
    for (const engine::Text* t : world.FindComponents<engine::Text>()) {
        if (!t->IsActiveAndEnabled() || t->GetText().empty() || !onHud(t->Owner())) continue;
        if (t->Owner().GetComponentInParent<engine::Selectable>()) continue;
        boxes.push_back({"\"" + t->GetText() + "\"", t->Rect().ScreenRect()});
    }
    return boxes;
}

class HudAtShape : public ::testing::TestWithParam<HudLayout::Shape> {
protected:
    HudAtShape() {
        GamePause::Reset();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
    }
    ~HudAtShape() override {
        GamePause::Reset();
        engine::Screen::SetSize(1280, 720);
    }

    float Scale() const {
        return static_cast<float>(std::min(GetParam().width, GetParam().height)) /
               HudLayout::kShortSide;
    }
    // The shell's settings button's slot, which the game leaves free.
    UiRect SettingsSlot() const {
        const float s = Scale();
        const Vec2 size = HudLayout::kSettingsButtonSize * s;
        return {
            HudLayout::kSettingsButtonOffset.x * s,
            static_cast<float>(GetParam().height) + HudLayout::kSettingsButtonOffset.y * s - size.y,
            size.x, size.y};
    }
    void ExpectFits(const std::vector<Box>& boxes) {
        const float w = static_cast<float>(GetParam().width);
        const float h = static_cast<float>(GetParam().height);
        const float margin = HudLayout::kSafeMargin * Scale() - 0.5f;
        for (const Box& b : boxes) {
            EXPECT_GE(b.rect.x, margin) << b.what;
            EXPECT_GE(b.rect.y, margin) << b.what;
            EXPECT_LE(b.rect.x + b.rect.width, w - margin) << b.what;
            EXPECT_LE(b.rect.y + b.rect.height, h - margin) << b.what;
            EXPECT_FALSE(Overlap(b.rect, SettingsSlot())) << b.what << " covers the settings slot";
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(boxes[i].rect, boxes[j].rect))
                    << boxes[i].what << " and " << boxes[j].what;
    }
    void ExpectReadable(const engine::World& world) {
        for (const engine::Text* t : world.FindComponents<engine::Text>()) {
            if (!t->IsActiveAndEnabled() || t->GetText().empty()) continue;
            EXPECT_GE(t->FontSize(), HudLayout::kMinFontSize) << t->GetText();
            EXPECT_NEAR(t->Rect().PixelsPerUnit(), Scale(), 1e-3f)
                << t->GetText() << " is on a canvas that does not follow the short side";
        }
        for (const engine::Selectable* s : world.FindComponents<engine::Selectable>()) {
            if (!s->IsActiveAndEnabled() || s->Owner().Name() == "Touch Panel") continue;
            const UiRect r = s->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(std::min(r.width, r.height), kMinControl * Scale()) << s->Owner().Name();
        }
    }
};

TEST_P(HudAtShape, GameViewFitsBesideTheField) {
    BricksScene scene(FreshFolder(std::string("layout-") + GetParam().name));
    scene.Ui().ViewerGame()->ShowButtonBackToFinish();  // every control of the view at once
    scene.Frame();
    const std::vector<Box> boxes = HudBoxes(scene.world);
    ASSERT_GE(boxes.size(), 12u);
    ExpectFits(boxes);
    ExpectReadable(scene.world);

    const auto field = scenes::bricks::BoardFraming::FieldOnScreen(scene.Camera());
    const UiRect onScreen{field.x, field.y, field.width, field.height};
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    EXPECT_GE(onScreen.x, 0);
    EXPECT_GE(onScreen.y, 0);
    EXPECT_LE(onScreen.x + onScreen.width, w);
    EXPECT_LE(onScreen.y + onScreen.height, h);
    // The field keeps a fair share of the window.
    EXPECT_GT(onScreen.height, 0.55f * h);
    for (const Box& b : boxes)
        EXPECT_FALSE(Overlap(b.rect, onScreen)) << b.what << " covers the field";
    EXPECT_FALSE(Overlap(SettingsSlot(), onScreen)) << "the settings slot covers the field";
}

TEST_P(HudAtShape, GameOverAndPausePanelsFit) {
    BricksScene scene(FreshFolder(std::string("layout-over-") + GetParam().name));
    scene.Run(2);
    ASSERT_TRUE(BackHandler::GoBack());
    scene.Run(2);  // the panel's delayed controls are up
    {
        SCOPED_TRACE("pause panel");
        const std::vector<Box> boxes = HudBoxes(scene.world, "Pause View");
        EXPECT_GE(boxes.size(), 4u);
        ExpectFits(boxes);
        ExpectReadable(scene.world);
    }
    ASSERT_TRUE(BackHandler::GoBack());
    BricksBreaker::AlongZMover::GameOverEvent.Raise();
    scene.Frame();
    {
        SCOPED_TRACE("game over");
        const std::vector<Box> boxes = HudBoxes(scene.world, "Game Over View");
        EXPECT_GE(boxes.size(), 5u);
        ExpectFits(boxes);
        ExpectReadable(scene.world);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudAtShape, ::testing::ValuesIn(HudLayout::kShapes),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace brickstest
