/*
 * Writes a block's position, rotation, value index and empty flag as four records under one id,
 * and rebuilds the block from them. SetBlockID has to come before LoadData: without an id, saving
 * and deleting do nothing and loading switches the block off. The position record stands for the
 * whole set, so its presence decides whether there is anything to load or delete.
 */
#include "game/merge/SaveLoadBlock.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/Skin.h"
#include "game/merge/ZoneChecker.h"

namespace {

bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The records are plain files: a rotation that cannot be one turns into no turn.
engine::Quat UsableRotation(engine::Quat q) {
    const bool finite =
        std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    // Finite parts can still be large enough to overflow the length to infinity, so the length
    // gets its own check below.
    const float length = finite ? glm::length(q) : 0.0f;
    if (!finite || !std::isfinite(length) || length < 1e-6f) return engine::QuatIdentity();
    return q / length;
}

}  // namespace

void SaveLoadBlock::SetBlockID(int number) {
    _blockID = "block-" + engine::FormatInt(number);
}

void SaveLoadBlock::OnCreated() {
    _block = GetComponent<Block>();
    _zoneChecker = GetComponent<ZoneChecker>();
}

void SaveLoadBlock::OnAppPause(bool paused) {
    if (paused) SaveData();
}

void SaveLoadBlock::OnAppQuit() {
    // Set before saving, so that blocks switched off during shutdown keep the records just
    // written.
    _isAppQuit = true;
    SaveData();
}

void SaveLoadBlock::OnBecameInactive() {
    if (!_isAppQuit) DeleteData();
}

void SaveLoadBlock::SaveData() {
    // Without an id every block would write the same four records over each other.
    if (_blockID.empty() || !_block) return;
    const engine::Transform& t = GetTransform();
    SaveStorage::Save(kPositionPrefix + _blockID, t.Position());
    SaveStorage::Save(kRotationPrefix + _blockID, t.Rotation());
    SaveStorage::Save(kIndexPrefix + _blockID, _block->Index());
    SaveStorage::Save(kIsEmptyPrefix + _blockID, _block->IsEmptyBlock());
}

void SaveLoadBlock::DeleteData() {
    if (_blockID.empty() || !SaveStorage::Exists(kPositionPrefix + _blockID)) return;
    SaveStorage::Delete(kPositionPrefix + _blockID);
    SaveStorage::Delete(kRotationPrefix + _blockID);
    SaveStorage::Delete(kIndexPrefix + _blockID);
    SaveStorage::Delete(kIsEmptyPrefix + _blockID);
}

void SaveLoadBlock::LoadData() {
    const auto position = _blockID.empty()
                              ? std::nullopt
                              : SaveStorage::TryLoad<engine::Vec3>(kPositionPrefix + _blockID);
    // The other records are read only when a position exists. A missing index becomes -1, which
    // fails the range check below unless the block is empty.
    const bool isEmpty = position && SaveStorage::Load<bool>(kIsEmptyPrefix + _blockID);
    const int index = position ? SaveStorage::Load<int>(kIndexPrefix + _blockID, -1) : -1;
    const bool usable = position && Finite(*position) && _block &&
                        (isEmpty || (index >= 0 && index < kNumbersCount));
    if (!usable) {
        if (position)
            engine::Log::Warning("SaveLoadBlock: the records of " + _blockID +
                                 " do not make a block; it stays off");
        // Switching off an active block leads to OnBecameInactive, which also deletes the unusable
        // records.
        Owner().SetActive(false);
        return;
    }
    const engine::Quat rotation =
        UsableRotation(SaveStorage::Load<engine::Quat>(kRotationPrefix + _blockID));
    // Place and value are set before the final switch, so a block that comes on is already
    // complete.
    GetTransform().SetPositionAndRotation(*position, rotation);
    if (isEmpty)
        _block->SetBlockValue();
    else
        _block->SetBlockValue(index);
    Owner().SetActive(position->z > kMinKeptZ);
}
