/*
 * The first Storage created claims the empty static link, and GameProgress casts the stored
 * component to its interface at each call, giving null when that fails.
 */
#include "game/merge/Storage.h"

#include "game/merge/IGameProgress.h"
#include "game/merge/Skin.h"
#include "game/merge/Spawner.h"

Storage::Storage(engine::Component* gameProgress, ::Spawner* spawner,
                 std::shared_ptr<const ::Skin> skin)
    : _gameProgress(gameProgress), _spawner(spawner), _skin(std::move(skin)) {}

void Storage::OnCreated() {
    if (!_link) _link = this;
}

IGameProgress* Storage::GameProgress() const {
    engine::Component* progress = _gameProgress.Get();
    return progress ? dynamic_cast<IGameProgress*>(progress) : nullptr;
}
