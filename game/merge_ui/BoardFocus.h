#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

class Spawner;

// The board as the keyboard and the pad reach it: a selectable inside the touch panel that
// sits around the waiting item, so the focus ring shows what the keys move. While it is
// selected Left/Right stay on the board (the launcher slides the item) and Return or the
// pad's south button shoots; Up and Down move on to the interface's buttons. When nothing
// is selected during play, or a press on the board is over, it takes the selection, so the
// keys reach the board at once.
class BoardFocus : public engine::Selectable {
public:
    static constexpr float kMargin = 6;  // canvas units around the item's outline

    explicit BoardFocus(Spawner* launcher) : _launcher(launcher) {}

    bool OnMove(engine::MoveDirection direction) override;
    void OnSubmit() override;

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnAfterFrame() override;

private:
    void Follow();
    void TakeEmptySelection();

    engine::Ref<Spawner> _launcher;
};
