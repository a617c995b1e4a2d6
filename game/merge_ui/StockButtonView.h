#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Spawner;
namespace engine {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class Text;
}  // namespace engine

// Keeps an arm button (dynamite or wildcard) showing what pressing it would do: ready to
// arm, armed (a lit face and "ARMED" while that item waits on the launcher), empty (faded
// and not pressable with none in stock) or not now (faded while the other item is armed).
class StockButtonView : public engine::Component {
public:
    enum class Kind { Dynamite, Wildcard };
    enum class State { Ready, Armed, Empty, Blocked };
    static constexpr float kFadedAlpha = 0.42f;
    static constexpr float kArmedLighten = 0.3f;  // share of white mixed into the lit face

    struct Views {
        engine::Button* button = nullptr;
        engine::Text* caption = nullptr;
        engine::SceneObject* glow = nullptr;  // a lit edge around the button, shown while armed
    };
    StockButtonView(Kind kind, Spawner* launcher, const Views& views);

    State CurrentState() const { return _state; }
    // The caption's term, and its text in the current language.
    static std::string_view CaptionTerm(State state);
    static std::string CaptionFor(State state);
    // What the button should show for this launcher and stock.
    static State StateFor(Kind kind, const Spawner* launcher, int stock);

protected:
    void OnCreated() override;
    void OnAfterFrame() override;

private:
    void Apply(State state);

    Kind _kind;
    engine::Ref<Spawner> _launcher;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _caption;
    engine::Ref<engine::SceneObject> _glow;
    engine::CanvasGroup* _group = nullptr;
    engine::Color _face{1, 1, 1, 1};
    State _state = State::Ready;
    bool _applied = false;
};
