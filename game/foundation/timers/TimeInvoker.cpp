#include "game/foundation/timers/TimeInvoker.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
engine::Ref<TimeInvoker> g_instance;

// One clock's share of a frame: its tick, then at most one shared second.
void Step(float delta, engine::Event<float>& ticked, float& accumulator, engine::Event<>& second) {
    ticked.Raise(delta);
    accumulator += delta;
    if (accumulator >= 1) {
        accumulator -= 1;
        second.Raise();
    }
}
}  // namespace

TimeInvoker* TimeInvoker::instance() {
    engine::World* world = engine::World::Current();
    // The persistent scene is unloaded only while the world is torn down; a timer started
    // from a destroy handler then must not bring the driver back.
    if (!world || !world->PersistentScene().IsLoaded()) return nullptr;
    if (TimeInvoker* current = g_instance.Get(); current && &current->GetWorld() == world)
        return current;
    engine::SceneObject& host = world->CreateObject(ObjectName);
    world->KeepAcrossLoads(host);
    TimeInvoker* created = host.AddComponent<TimeInvoker>();
    g_instance = created;
    return created;
}

void TimeInvoker::OnFrame() {
    // The engine caps both deltas, so a resume after a long pause adds at most one capped
    // frame to the real-time accumulator.
    Step(engine::Time::DeltaTime(), OnUpdateTimeTickedEvent, _oneSecTimer,
         OnOneSyncedSecondTickedEvent);
    Step(engine::Time::UnscaledDeltaTime(), OnUpdateTimeUnscaledTickedEvent, _oneSecUnscaledTimer,
         OnOneSyncedSecondUnscaledTickedEvent);
}
