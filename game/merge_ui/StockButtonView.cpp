/*
 * Derives a button's state from the item on the launcher and the stock count, and restyles the
 * button when that state changes. Creation has to come first: it finds or adds the group used for
 * fading and records the face colour that Apply() lightens and later restores. The one state
 * decides pressability, opacity, face, glow and caption together, so they cannot disagree.
 */
#include "game/merge_ui/StockButtonView.h"

#include "engine/core/SceneObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/merge/Dynamite.h"
#include "game/merge/Spawner.h"
#include "game/merge/UniqueBlock.h"
#include "game/merge/progress/GameProgress.h"
#include "game/shell/LocalizedText.h"

StockButtonView::StockButtonView(Kind kind, Spawner* launcher, const Views& views)
    : _kind(kind),
      _launcher(launcher),
      _button(views.button),
      _caption(views.caption),
      _glow(views.glow) {}

void StockButtonView::OnCreated() {
    engine::Button* button = _button.Get();
    if (!button) return;
    // The whole button fades through its group; the face keeps its own colour.
    _group = button->Owner().GetComponent<engine::CanvasGroup>();
    if (!_group) _group = button->Owner().AddComponent<engine::CanvasGroup>();
    // The group and the face colour show the state, so the disabled tint is made equal to the
    // normal one and adds no second change of colour.
    engine::ColorTints tints = button->Tints();
    tints.disabled = tints.normal;
    button->SetTints(tints);
    if (auto* face = button->Owner().GetComponent<engine::Image>()) _face = face->GetColor();
}

std::string_view StockButtonView::CaptionTerm(State state) {
    switch (state) {
        case State::Armed:
            return "Merge.Stock.Armed";
        case State::Empty:
            return "Merge.Stock.NoneLeft";
        case State::Blocked:
            return "Merge.Stock.NotNow";
        case State::Ready:
            break;
    }
    return "Merge.Stock.TapToArm";
}

std::string StockButtonView::CaptionFor(State state) {
    return engine::Tr(CaptionTerm(state));
}

StockButtonView::State StockButtonView::StateFor(Kind kind, const Spawner* launcher, int stock) {
    // With no launcher or no current block both casts give null, and the stock alone decides.
    const Item* current = launcher ? launcher->CurrentBlock() : nullptr;
    const bool dynamite = dynamic_cast<const Dynamite*>(current) != nullptr;
    const bool wildcard = dynamic_cast<const UniqueBlock*>(current) != nullptr;
    const bool mine = kind == Kind::Dynamite ? dynamite : wildcard;
    // Tested before the stock, so the button stays lit when its last item is on the launcher: a
    // stock of 0 then gives Armed, not Empty.
    if (mine) return State::Armed;
    if (stock <= 0) return State::Empty;
    // One special item at a time: the other one waits to be shot first.
    if (dynamite || wildcard) return State::Blocked;
    return State::Ready;
}

void StockButtonView::OnAfterFrame() {
    // Without a progress object the stock counts as 0, which shows Empty unless this item is
    // armed.
    const GameProgress* progress = GameProgress::Agent();
    const int stock = !progress                 ? 0
                      : _kind == Kind::Dynamite ? progress->DynamiteCount()
                                                : progress->UniqueBlockCount();
    const State state = StateFor(_kind, _launcher.Get(), stock);
    // _state starts as Ready, so without _applied a button that begins Ready would never get its
    // first styling.
    if (_applied && state == _state) return;
    Apply(state);
}

void StockButtonView::Apply(State state) {
    _state = state;
    _applied = true;
    engine::Button* button = _button.Get();
    if (!button) return;
    // Armed: in use, not pressable again until it is shot; its face lights up.
    button->SetInteractable(state == State::Ready);
    if (_group)
        _group->SetAlpha(state == State::Empty || state == State::Blocked ? kFadedAlpha : 1);
    if (auto* face = button->Owner().GetComponent<engine::Image>()) {
        // Each channel moves 30% of the way to white: 0.5 becomes 0.5 + 0.5 * 0.3 = 0.65. The
        // stored face is the base, so arming again does not brighten it further.
        const engine::Color lit{_face.r + (1 - _face.r) * kArmedLighten,
                                _face.g + (1 - _face.g) * kArmedLighten,
                                _face.b + (1 - _face.b) * kArmedLighten, _face.a};
        face->SetColor(state == State::Armed ? lit : _face);
    }
    if (engine::SceneObject* glow = _glow.Get()) glow->SetActive(state == State::Armed);
    if (engine::Text* caption = _caption.Get()) Localize(*caption, std::string(CaptionTerm(state)));
}
