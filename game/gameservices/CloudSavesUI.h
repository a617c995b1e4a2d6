#pragma once
#include <cstdint>

// Settings of the saved-game picker.
struct CloudSavesUI {
    uint32_t MaxDisplayCount = 5;  // most saved games the picker lists
    bool AllowCreate = true;       // the picker offers a new-save entry
    bool AllowDelete = false;      // the picker offers deletion

    CloudSavesUI() = default;
    CloudSavesUI(uint32_t maxDisplayCount, bool allowCreate, bool allowDelete)
        : MaxDisplayCount(maxDisplayCount), AllowCreate(allowCreate), AllowDelete(allowDelete) {}
};
