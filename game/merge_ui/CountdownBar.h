#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class DeadZone;
class ProgressBarDrawer;
namespace engine {
class SceneObject;
}

// Shows the dead zone's countdown on a progress bar while the alarm runs: full when it
// starts, empty when the game is over.
class CountdownBar : public engine::Component {
public:
    // `countdownTime` (s) is the dead zone's full countdown.
    CountdownBar(DeadZone* deadZone, ProgressBarDrawer* bar, engine::SceneObject* view,
                 float countdownTime);

protected:
    void OnFrame() override;

private:
    engine::Ref<DeadZone> _deadZone;
    engine::Ref<ProgressBarDrawer> _bar;
    engine::Ref<engine::SceneObject> _view;
    float _countdownTime;
};
