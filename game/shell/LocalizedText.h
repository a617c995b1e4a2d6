#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Font;
class Text;
}  // namespace engine

// A label's text as drawn in its box: broken onto two lines at a space and/or shrunk so its
// ink fits, never below `minSize`. Of the one-line and two-line forms the larger size wins,
// one line on a tie. `fits` is false when even the minimum size overflows.
struct FittedText {
    std::string text;
    float size = 0;  // canvas units
    bool fits = true;
};
FittedText FitText(const engine::Font& font, std::string_view text, float preferredSize,
                   float minSize, engine::Vec2 box);

// Keeps the Text on its object inside its box (FitText with the label's own font size as
// the preferred size). Refits after any frame in which the text, the box or the size set
// by others changed, so texts written by game code fit as well as localized ones.
class TextFit : public engine::Component {
public:
    // Canvas units; the layout rule's smallest readable size by default.
    void SetMinSize(float units);
    float PreferredSize() const { return _preferred; }
    // Fits the text shown now, at once.
    void Refit();

protected:
    void OnCreated() override;
    void OnAfterFrame() override;

private:
    engine::Ref<engine::Text> _text;
    std::string _source, _shown, _fittedSource;
    float _fittedPreferred = 0;
    float _preferred = 0, _shownSize = 0, _min = 0;
    engine::Vec2 _box{0, 0};
};

// Gives every Text at or below its object a TextFit, also texts created later (looked for
// after each frame): the shell's canvases carry one, so no label of theirs overflows.
class FitEveryText : public engine::Component {
protected:
    void OnBecameActive() override { Attach(); }
    void OnAfterFrame() override { Attach(); }

private:
    void Attach();
};

// Binds the Text on its object to a term: it shows engine::Tr(term), or what `compose`
// builds from terms and numbers, now and again whenever the language changes. Adds a
// TextFit, so a longer translation shrinks or wraps instead of overflowing.
class LocalizedText : public engine::Component {
public:
    void SetTerm(std::string term);
    void SetCompose(std::function<std::string()> compose);
    const std::string& Term() const { return _term; }
    void Refresh();

protected:
    void OnCreated() override;

private:
    engine::Ref<engine::Text> _text;
    std::string _term;
    std::function<std::string()> _compose;
    engine::Subscription _languageChanged;
};

// Binds `text` to `term` (or to `compose`) and returns it.
engine::Text& Localize(engine::Text& text, std::string term);
engine::Text& Localize(engine::Text& text, std::function<std::string()> compose);
// The same for a shell button's "Label" child and, when given, its "Caption" child.
engine::Button& Localize(engine::Button& button, std::string term, std::string captionTerm = {});
