/*
 * Builds the shell's shared controls, so that buttons, cards, sliders and the focus ring look
 * alike on every screen that uses them. Each function calls the engine's own builder with colours
 * from ShellStyle, adds the decoration or component that the plain control lacks, and returns the
 * control for the caller to wire up. Nothing is kept between calls.
 */
#include "game/shell/ShellWidgets.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/UI_ButtonClick.h"

namespace ui = engine::ui;

namespace {
constexpr float kLipHeight = 6;     // canvas units
constexpr float kCardBar = 6;       // canvas units
constexpr float kKnobSize = 34;     // canvas units
constexpr float kLipShade = 0.72f;  // lip colour = face colour × this

// Darkens the three colour channels and keeps the alpha, so a translucent face gets an equally
// translucent lip. A red of 0.98 becomes about 0.71 at kLipShade.
engine::Color Shaded(engine::Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

engine::TextShadow LabelShadow() {
    return {.enabled = true, .color = ShellStyle::kShadow, .offset = {0, -2}};
}
}  // namespace

engine::Button& CreateShellButton(engine::Transform& parent, const ShellButtonDef& def) {
    engine::Button& button =
        ui::CreateButton(parent, {.name = def.name, .layout = def.layout, .color = def.color});
    button.Owner().AddComponent<UI_ButtonClick>();
    engine::Transform& face = button.Owner().GetTransform();
    // The lip is a strip along the button's lower edge, as wide as the button. It takes no presses
    // itself, so they go to the button.
    ui::CreateImage(face, {.name = "Lip",
                           .layout = {.anchorMin = {0, 0},
                                      .anchorMax = {1, 0},
                                      .pivot = {0.5f, 0},
                                      .sizeDelta = {0, kLipHeight}},
                           .color = Shaded(def.color, kLipShade),
                           .raycastTarget = false});
    const bool twoLines = !def.caption.empty();
    // With a caption the label gives up a band at the bottom: a caption size of 20 reserves 34
    // units, and with the lip the label starts 40 above the button's lower edge. Without one the
    // label fills all the space above the lip.
    const float captionBand = twoLines ? def.captionSize * 1.7f : 0;
    // The name "Label" is relied on by SettingsPanel.cpp, which finds this child by it to show the
    // current language.
    auto& label =
        ui::CreateText(face, {.name = "Label",
                              .layout = ui::Stretch({12, kLipHeight + captionBand}, {12, 0}),
                              .text = def.label,
                              .fontSize = def.fontSize,
                              .color = ShellStyle::kTextLight});
    label.SetShadow(LabelShadow());
    if (twoLines)
        ui::CreateText(face,
                       {.name = "Caption",
                        .layout = {.anchorMin = {0, 0},
                                   .anchorMax = {1, 0},
                                   .pivot = {0.5f, 0},
                                   .anchoredPosition = {0, kLipHeight + def.captionSize * 0.35f},
                                   .sizeDelta = {-24, captionBand}},
                        .text = def.caption,
                        .fontSize = def.captionSize,
                        .color = {1, 1, 1, 0.88f}});
    return button;
}

// The accent bar lies inside the card along its top edge, so content placed on the card has to
// start below its 6 units.
engine::Image& CreateShellCard(engine::Transform& parent, const engine::RectLayout& layout) {
    engine::Image& card =
        ui::CreateImage(parent, {.name = "Card", .layout = layout, .color = ShellStyle::kCard});
    ui::CreateImage(card.Owner().GetTransform(), {.name = "Bar",
                                                  .layout = {.anchorMin = {0, 1},
                                                             .anchorMax = {1, 1},
                                                             .pivot = {0.5f, 1},
                                                             .sizeDelta = {0, kCardBar}},
                                                  .color = ShellStyle::kAccent,
                                                  .raycastTarget = false});
    return card;
}

// The layout needs a fixed height, because the knob's size is worked out from sizeDelta.y, which
// is the track's height only when the layout does not stretch vertically.
engine::Slider& CreateShellSlider(engine::Transform& parent, const ShellSliderDef& def) {
    engine::Slider& slider = ui::CreateSlider(parent, {.name = def.name,
                                                       .layout = def.layout,
                                                       .maxValue = def.maxValue,
                                                       .wholeNumbers = def.wholeNumbers,
                                                       .background = ShellStyle::kTrack,
                                                       .fill = ShellStyle::kAccent,
                                                       .handle = ShellStyle::kTextLight,
                                                       .handleSize = kKnobSize});
    // The knob stands out above and below the track; the whole height still takes presses.
    if (engine::RectTransform* knob = slider.HandleRect()) {
        const float track = def.layout.sizeDelta.y;
        // The handle's height is counted on top of the track's, so the track is taken off to get a
        // round knob: on a track of 12 the extra is 22, and 12 + 22 gives 34, the same as the
        // width.
        knob->SetSizeDelta({kKnobSize, kKnobSize - track});
        if (auto* image = knob->GetComponent<engine::Image>()) image->SetSprite("circle");
    }
    return slider;
}

// The ring's sort order of 90 draws it above the panels and confirmations it has to mark, yet
// below the loading screen at 100.
engine::FocusRing& CreateShellFocusRing(engine::World& world) {
    engine::FocusRing& ring =
        engine::CreateFocusRing(world, ShellStyle::kFocusRingSortOrder, ShellStyle::kTextLight);
    ring.Owner().AddComponent<CanvasFit>()->Apply();
    return ring;
}
