#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

// Puts the keyboard's selection on a control (a panel's safe answer, its close button)
// each time the panel it sits on opens.
class SelectOnOpen : public engine::Component {
public:
    explicit SelectOnOpen(engine::SceneObject* target) : _target(target) {}

protected:
    void OnBecameActive() override {
        if (engine::EventSystem* events = engine::EventSystem::Current())
            events->SetSelected(_target.Get());
    }

private:
    engine::Ref<engine::SceneObject> _target;
};
