/*
 * Wraps the engine's and the shell's builders so that the merge interface gets one look: each
 * widget helper turns a short definition into a finished widget under the given parent and returns
 * a reference to it. Text gets a shadow, buttons an analytics sender and item tiles a mark scaled
 * to their size. RegisterStripes stands apart: it paints a texture in memory and registers it
 * under the name the danger bar uses.
 */
#include "game/merge_ui/hud/HudWidgets.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Sprites.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/ButtonClickAnalyticEventSender.h"
#include "game/shell/HudLayout.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace scenes::hud {
namespace ui = engine::ui;

engine::Image& Card(engine::Transform& parent, const std::string& name,
                    const engine::RectLayout& layout, engine::Color color, bool blocksPresses) {
    return ui::CreateImage(
        parent, {.name = name, .layout = layout, .color = color, .raycastTarget = blocksPresses});
}

engine::Text& Label(engine::Transform& parent, const LabelDef& def) {
    engine::Text& text = ui::CreateText(parent, {.name = def.name,
                                                 .layout = def.layout,
                                                 .text = def.text,
                                                 .fontSize = def.fontSize,
                                                 .color = def.color,
                                                 .alignment = def.alignment});
    text.SetShadow({.enabled = true, .color = ShellStyle::kShadow, .offset = {0, -2}});
    return text;
}

engine::Button& Button(engine::Transform& parent, const ButtonDef& def) {
    engine::Button& button = CreateShellButton(parent, {.name = def.name,
                                                        .layout = def.layout,
                                                        .color = def.color,
                                                        .label = def.label,
                                                        .fontSize = def.fontSize,
                                                        .caption = def.caption,
                                                        .captionSize = def.captionSize});
    // Attached here so that callers need not remember it. A button made by other means has to add
    // its own sender to be reported.
    button.Owner().AddComponent<ButtonClickAnalyticEventSender>(kClickPlacement);
    return button;
}

engine::Image& ItemIcon(engine::Transform& parent, const std::string& name,
                        const engine::RectLayout& layout, engine::Color color,
                        const std::string& mark, engine::Color markColor) {
    engine::Image& tile = ui::CreateImage(parent, {.name = name,
                                                   .layout = layout,
                                                   .color = color,
                                                   .sprite = "rounded",
                                                   .raycastTarget = false});
    // The font follows the tile's shorter side: one character takes 0.75 of it, two take 0.42 and
    // longer marks 0.35, but never less than kMinFontSize. On a 56-unit tile "*" asks for 42 and
    // "TNT" for 19.6. The side comes from sizeDelta, so the layout must be of fixed size, not
    // stretched. The length is in bytes, so a non-ASCII letter counts as more than one.
    ui::CreateText(tile.Owner().GetTransform(),
                   {.name = "Mark",
                    .layout = ui::Stretch(),
                    .text = mark,
                    .fontSize = std::max(HudLayout::kMinFontSize,
                                         std::min(layout.sizeDelta.x, layout.sizeDelta.y) *
                                             (mark.size() > 2   ? 0.35f
                                              : mark.size() > 1 ? 0.42f
                                                                : 0.75f)),
                    .color = markColor});
    return tile;
}

void RegisterStripes() {
    // The width holds exactly four periods, so a shift by a quarter of it, which is
    // kStripesRepeat, shows the same picture again. Changing kWidth or kPeriod means changing
    // kStripesRepeat with them.
    constexpr int kWidth = 64, kHeight = 16, kPeriod = 16;  // pixels
    // Filled opaque here; the loop writes just the three colour bytes and leaves alpha at 255.
    engine::Bitmap stripes = engine::Bitmap::Filled(kWidth, kHeight, 0, 0, 0, 255);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // x + y is constant along a diagonal, which slants the bands: sums 0 to 7 are dark, 8
            // to 15 light, and 16 starts over.
            const bool dark = (x + y) % kPeriod < kPeriod / 2;
            uint8_t* p = stripes.Pixel(x, y);
            p[0] = dark ? 200 : 250;
            p[1] = dark ? 40 : 90;
            p[2] = dark ? 32 : 60;
        }
    engine::Sprites::Register(kStripesSprite, engine::Texture::Create(std::move(stripes)));
}

}  // namespace scenes::hud
