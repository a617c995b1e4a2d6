#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class IGameProgress;
class Skin;
class Spawner;

// The scene's locator of the progress component, the launcher and a skin. The first one
// created stays the link; later ones neither replace it nor go away.
class Storage : public engine::Component {
public:
    // `gameProgress` is a component that implements IGameProgress.
    Storage(engine::Component* gameProgress, ::Spawner* spawner,
            std::shared_ptr<const ::Skin> skin);

    static Storage* Link() { return _link.Get(); }

    IGameProgress* GameProgress() const;
    ::Spawner* Spawner() const { return _spawner.Get(); }
    const ::Skin* Skin() const { return _skin.get(); }

protected:
    void OnCreated() override;

private:
    engine::Ref<engine::Component> _gameProgress;
    engine::Ref<::Spawner> _spawner;
    std::shared_ptr<const ::Skin> _skin;
    static inline engine::Ref<Storage> _link;
};
