/*
 * Keeps labels translated and inside their boxes. LocalizedText writes a term's translation or a
 * composed string into its Text and then asks the TextFit beside it to refit; TextFit remembers
 * the unbroken source text and the preferred size, and writes back what FitText chose. Its
 * after-frame check catches changes made by other code, and FitEveryText hands a TextFit to the
 * labels under a canvas that have none. The Localize functions create or reuse the binding.
 */
#include "game/shell/LocalizedText.h"

#include <algorithm>
#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/HudLayout.h"

namespace {
// Ink grows linearly with the size; a hair of slack keeps rounding inside the box.
constexpr float kSlack = 0.995f;

engine::Vec2 Ink(const engine::Font& font, std::string_view text, float size) {
    const engine::TextLayout ink = engine::LayoutText(font, text, {.size = size});
    return ink.inkMax - ink.inkMin;
}

// Takes the tighter of the two axes and never enlarges. Ink of 400 x 30 at size 40 in a 200 x 50
// box gives scale 0.5, so 40 * 0.5 * 0.995 = 19.9.
float SizeThatFits(engine::Vec2 ink, float size, engine::Vec2 box) {
    float scale = 1;
    if (ink.x > box.x) scale = std::min(scale, box.x / ink.x);
    if (ink.y > box.y) scale = std::min(scale, box.y / ink.y);
    return scale < 1 ? size * scale * kSlack : size;
}
}  // namespace

FittedText FitText(const engine::Font& font, std::string_view text, float preferredSize,
                   float minSize, engine::Vec2 box) {
    FittedText best{std::string(text), preferredSize, true};
    if (text.empty() || preferredSize <= 0 || box.x <= 0 || box.y <= 0) return best;
    best.size = SizeThatFits(Ink(font, text, preferredSize), preferredSize, box);
    // Two lines only for a one-line text that had to shrink.
    if (best.size < preferredSize && text.find('\n') == std::string_view::npos) {
        // Tries a break at every space in turn. Each candidate is measured at the preferred size,
        // so the results compare directly, and the strict comparison keeps the earliest break
        // among equals.
        for (size_t at = text.find(' '); at != std::string_view::npos;
             at = text.find(' ', at + 1)) {
            std::string two(text);
            two[at] = '\n';
            const float size = SizeThatFits(Ink(font, two, preferredSize), preferredSize, box);
            if (size > best.size) best = {std::move(two), size, true};
        }
    }
    // Raising the size to the minimum undoes the fit, so the ink is measured again at that size;
    // one unit of overflow per axis is tolerated.
    if (best.size < minSize) {
        best.size = minSize;
        const engine::Vec2 ink = Ink(font, best.text, minSize);
        best.fits = ink.x <= box.x + 1 && ink.y <= box.y + 1;
    }
    return best;
}

void TextFit::OnCreated() {
    _text = GetComponent<engine::Text>();
    _min = HudLayout::kMinFontSize;
    if (engine::Text* text = _text.Get()) _preferred = _shownSize = text->FontSize();
}

// Refit does not compare the minimum when it looks for changes, so the remembered source is
// cleared to force a new fit.
void TextFit::SetMinSize(float units) {
    _min = units;
    _fittedSource.clear();
    Refit();
}

void TextFit::Refit() {
    engine::Text* text = _text.Get();
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!text || !rect) return;
    // A text or size written by others since the last fit is the new source.
    if (text->GetText() != _shown) _source = text->GetText();
    // Only a size that differs from the last one written here counts as a new preference.
    // Otherwise a shrunken size would become the preferred one and the label could never grow
    // back.
    if (text->FontSize() != _shownSize) _preferred = text->FontSize();
    // The same text written again (a label refreshed every frame) keeps its last fit.
    const bool same = _source == _fittedSource && _preferred == _fittedPreferred &&
                      rect->Size() == _box && !_shown.empty();
    _box = rect->Size();
    if (!same) {
        // The minimum is capped at the preferred size, so a label set smaller than the minimum is
        // not enlarged.
        const FittedText fitted = FitText(*engine::Font::Default(), _source, _preferred,
                                          std::min(_min, _preferred), _box);
        _shown = fitted.text;
        _shownSize = fitted.size;
        _fittedSource = _source;
        _fittedPreferred = _preferred;
    }
    text->SetText(_shown);
    text->SetFontSize(_shownSize);
}

void TextFit::OnAfterFrame() {
    const engine::Text* text = _text.Get();
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!text || !rect) return;
    // On a frame without changes these comparisons are the whole cost; no text is measured.
    if (text->GetText() != _shown || text->FontSize() != _shownSize || rect->Size() != _box)
        Refit();
}

void FitEveryText::Attach() {
    const std::function<void(engine::Transform&)> walk = [&walk](engine::Transform& t) {
        engine::SceneObject& o = t.Owner();
        // Objects that already have a TextFit are passed over, so the walk can repeat after each
        // frame. A new one refits at once instead of waiting for its own after-frame check.
        if (o.GetComponent<engine::Text>() && !o.GetComponent<TextFit>())
            o.AddComponent<TextFit>()->Refit();
        for (engine::Transform* child : t.Children()) walk(*child);
    };
    walk(GetTransform());
}

void LocalizedText::OnCreated() {
    _text = GetComponent<engine::Text>();
    if (!GetComponent<TextFit>()) Owner().AddComponent<TextFit>();
    _languageChanged = engine::Localization::LanguageChanged.Subscribe([this] { Refresh(); });
}

void LocalizedText::SetTerm(std::string term) {
    _term = std::move(term);
    // Refresh prefers the compose function over the term, so an old one has to go before the new
    // term can show.
    _compose = nullptr;
    Refresh();
}

void LocalizedText::SetCompose(std::function<std::string()> compose) {
    _term.clear();
    _compose = std::move(compose);
    Refresh();
}

void LocalizedText::Refresh() {
    engine::Text* text = _text.Get();
    if (!text) return;
    if (_compose)
        text->SetText(_compose());
    else if (!_term.empty())
        text->SetText(engine::Tr(_term));
    // With neither a term nor a compose function the text stays as it is and is only refitted.
    if (auto* fit = GetComponent<TextFit>()) fit->Refit();
}

engine::Text& Localize(engine::Text& text, std::string term) {
    // An existing binding is reused, so binding a label again replaces its term instead of adding
    // a second writer.
    auto* bound = text.GetComponent<LocalizedText>();
    if (!bound) bound = text.Owner().AddComponent<LocalizedText>();
    bound->SetTerm(std::move(term));
    return text;
}

engine::Text& Localize(engine::Text& text, std::function<std::string()> compose) {
    auto* bound = text.GetComponent<LocalizedText>();
    if (!bound) bound = text.Owner().AddComponent<LocalizedText>();
    bound->SetCompose(std::move(compose));
    return text;
}

engine::Button& Localize(engine::Button& button, std::string term, std::string captionTerm) {
    const auto bind = [&](const char* child, std::string boundTerm) {
        // An empty term leaves that child's text untouched, and a missing child is skipped.
        if (boundTerm.empty()) return;
        if (engine::Transform* label = button.GetTransform().Find(child))
            if (auto* text = label->Owner().GetComponent<engine::Text>())
                Localize(*text, std::move(boundTerm));
    };
    bind("Label", std::move(term));
    bind("Caption", std::move(captionTerm));
    return button;
}
