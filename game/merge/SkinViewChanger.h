#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
}

// Shows the one renderer of its list that belongs to the current skin (one per skin, in
// the skin manager's order).
class SkinViewChanger : public engine::Component {
public:
    explicit SkinViewChanger(std::vector<engine::MeshRenderer*> skinRenderers);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Apply();

    std::vector<engine::Ref<engine::MeshRenderer>> _skinRenderers;
    engine::Subscription _skinChanged;
};
