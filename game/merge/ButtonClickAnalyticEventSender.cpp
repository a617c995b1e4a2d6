/*
 * Logs an analytics event for each left click; since the name is cached, renaming the owner after
 * the first click does not change it.
 */
#include "game/merge/ButtonClickAnalyticEventSender.h"

#include "engine/core/SceneObject.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsCatalogue.h"

void ButtonClickAnalyticEventSender::OnPointerClick(const engine::PointerEvent& e) {
    if (e.button != engine::PointerButton::Left) return;
    if (!_eventText)
        _eventText = AnalyticsCatalogue::ButtonClickEventName(_placement, Owner().Name());
    Analytics::LogEvent(*_eventText);
}
