#pragma once
#include <string>

#include "engine/core/Component.h"

class Block;
class ZoneChecker;

// Keeps one block in four records of its own, keyed by a block id: written when the app
// goes to the background or quits, deleted when the block leaves the board, and read back
// by LoadData. The board set the progress component saves does not depend on it; a caller
// that owns the numbering sets the id.
class SaveLoadBlock : public engine::Component {
public:
    static constexpr const char* kPositionPrefix = "position_";
    static constexpr const char* kRotationPrefix = "rotation_";
    static constexpr const char* kIndexPrefix = "index_";
    static constexpr const char* kIsEmptyPrefix = "isEmpty_";
    static constexpr float kMinKeptZ = 0.02f;  // units: a block restored at or below is off

    // The id becomes "block-<number>".
    void SetBlockID(int number);
    const std::string& BlockID() const { return _blockID; }
    // Restores the block from its records; without a sound record the block is switched off.
    void LoadData();

protected:
    void OnCreated() override;
    void OnBecameInactive() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    void SaveData();
    void DeleteData();

    Block* _block = nullptr;
    ZoneChecker* _zoneChecker = nullptr;
    std::string _blockID;
    bool _isAppQuit = false;
};
