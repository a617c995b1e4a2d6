/*
 * Builds a modal question on its own canvas and routes both buttons and the back handler through
 * one shared answer function. The first answer wins: it hides and destroys the dialog, then runs
 * the chosen action, if there is one. The button subscriptions are kept in a component on the
 * dialog's root, so they last as long as the dialog does.
 */
#include "game/shell/ConfirmDialog.h"

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;

namespace {
constexpr engine::Vec2 kCardSize{600, 330};   // canvas units: fits a portrait canvas
constexpr engine::Vec2 kAnswerSize{230, 76};  // canvas units
// Buttons 230 wide, centred at -135 and 135, leave a gap of 40 between them and 50 to each side of
// the 600 wide card.
constexpr float kAnswerX = 135;               // canvas units from the card's centre
constexpr float kAnswerY = -90;

// The dialog's button bindings.
class ConfirmState : public engine::Component {
public:
    std::vector<engine::Subscription> bindings;
};
}  // namespace

ConfirmViews ShowConfirm(engine::World& world, const ConfirmDef& def) {
    engine::Canvas& canvas = CreateShellCanvas(world, "Confirm", ShellStyle::kConfirmSortOrder);
    engine::SceneObject& root = canvas.Owner();
    root.AddComponent<GamePauseHold>();
    auto* state = root.AddComponent<ConfirmState>();
    // The dim layer takes every press, so nothing below can be used until it is answered.
    auto& dim = ui::CreateImage(
        root.GetTransform(), {.name = "Dim", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    engine::Transform& card =
        CreateShellCard(dim.Owner().GetTransform(), ui::Centered(kCardSize)).Owner().GetTransform();
    ui::CreateText(card, {.name = "Question",
                          .layout = ui::Centered({kCardSize.x - 60, 150}, {0, 55}),
                          .text = def.question,
                          .fontSize = 38,
                          .color = ShellStyle::kTextLight});
    ConfirmViews views;
    views.root = &root;
    views.no = &CreateShellButton(card, {.name = "No",
                                         .layout = ui::Centered(kAnswerSize, {-kAnswerX, kAnswerY}),
                                         .color = ShellStyle::kTrack,
                                         .label = def.no,
                                         .fontSize = 32});
    views.yes = &CreateShellButton(card, {.name = "Yes",
                                          .layout = ui::Centered(kAnswerSize, {kAnswerX, kAnswerY}),
                                          .color = ShellStyle::kAccent,
                                          .label = def.yes,
                                          .fontSize = 32});

    // Answered once: the dialog goes away first, then the answer runs (it may load scenes).
    auto answered = std::make_shared<bool>(false);
    // A reference, not a plain pointer: the answer function can outlive the dialog, and Get() is
    // tested before the object is used.
    const engine::Ref<engine::SceneObject> self(&root);
    // The lambda is copied into three callbacks. The flag sits behind a shared pointer so that all
    // the copies see the same answer; a plain captured bool would let each of them answer once.
    const auto answer = [answered, self](const std::function<void()>& action) {
        if (*answered) return;
        *answered = true;
        if (engine::SceneObject* object = self.Get()) {
            // Deactivating takes the dialog's back handler off the list, so an action that asks
            // for the current handler, or opens another dialog, no longer finds this one.
            object->SetActive(false);
            object->GetWorld().Destroy(*object);
        }
        if (action) action();
    };
    // The action is copied out of `def`, which need not live beyond this call.
    state->bindings.push_back(
        views.yes->onClick.Subscribe([answer, onYes = def.onYes] { answer(onYes); }));
    state->bindings.push_back(
        views.no->onClick.Subscribe([answer, onNo = def.onNo] { answer(onNo); }));
    // Registered as a panel, it goes ahead of any screen's handler, and Escape gives the same
    // answer as NO.
    root.AddComponent<BackHandler>(BackHandler::Kind::Panel,
                                   [answer, onNo = def.onNo] { answer(onNo); });
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->SetSelected(&views.no->Owner());
    return views;
}
