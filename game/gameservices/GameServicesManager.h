#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/GameServicesTypes.h"
#include "game/gameservices/CloudSavesUI.h"
#include "game/gameservices/GameServicesScreens.h"

// Keeps a copy of the player's save in the platform's saved games: signs in, opens, reads
// and writes one saved game, shows the saved-game picker and lists the saved games. The
// bytes are the caller's business. Main thread only. While nobody is signed in every
// operation answers at once with AuthenticationError and no data (a write just returns);
// otherwise the answers come on later frames.
class GameServicesManager {
public:
    using Status = engine::GameServicesStatus;
    using Metadata = engine::SavedGameMetadata;
    using DataRead = std::function<void(Status, std::optional<engine::Bytes>)>;
    using ListReceived = std::function<void(Status, std::optional<std::vector<Metadata>>)>;
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr const char* DEFAULT_SAVE_NAME = "Save";
    static constexpr const char* kPickerTitleTerm = "GameServices.SelectSavedGame";

    static bool IsAuthenticated();
    // Stores the picker settings; `debug` has no effect. Play time counts from here.
    static void Initialize(bool debug, CloudSavesUI savesUI);
    // Signs the local user in; `callback(success)` in every case.
    static void Auth(std::function<void(bool)> callback);
    // The picker: an existing saved game is read into `onDataRead`, the new-save entry calls
    // `onDataCreate`, closing it calls neither.
    static void ShowSavesUI(DataRead onDataRead, std::function<void()> onDataCreate);
    // A failed open is reported to `onDataRead` with its status and no data.
    static void ReadSaveData(const std::string& fileName, DataRead onDataRead);
    // Commits `data` to the open saved game, else opens DEFAULT_SAVE_NAME first. Writes are
    // done one after another. `done` (optional) hears how the commit ended.
    static void WriteSaveData(const engine::Bytes& data, std::function<void(Status)> done = {});
    // Read from the network only, not from the device's cache.
    static void GetSavesList(ListReceived onReceiveList);

    static bool SavesUIOpened();
    static const std::optional<Metadata>& CurrentMetadata();
    static const CloudSavesUI& SavesUI();

    // For tests: forget everything, and the clock play time is measured on.
    static void Reset();
    static void SetClock(SteadyClock clock);
    // Replaces the picker screen (empty: the screen again).
    static void SetPicker(GameServicesPicker picker);
    // "Saved game at 2026-12-25 19:04:05" (local time).
    static std::string DescriptionAt(std::chrono::system_clock::time_point moment);
};
