/*
 * Polls the dead zone each frame, matches the view's visibility to it and feeds the bar the time
 * left.
 */
#include "game/merge_ui/CountdownBar.h"

#include "engine/core/SceneObject.h"
#include "game/merge/DeadZone.h"
#include "game/merge_ui/ProgressBarDrawer.h"

CountdownBar::CountdownBar(DeadZone* deadZone, ProgressBarDrawer* bar, engine::SceneObject* view,
                           float countdownTime)
    : _deadZone(deadZone), _bar(bar), _view(view), _countdownTime(countdownTime) {}

void CountdownBar::OnFrame() {
    const DeadZone* zone = _deadZone.Get();
    engine::SceneObject* view = _view.Get();
    if (!view) return;
    // With no zone this is false, so the view is hidden and the bar code below never dereferences
    // a null zone.
    const bool running = zone && zone->HaveBlockInZone() && !zone->IsGameOver();
    if (view->ActiveSelf() != running) view->SetActive(running);
    if (ProgressBarDrawer* bar = _bar.Get(); running && bar)
        bar->SetValue(zone->TimeLeft(), _countdownTime);
}
