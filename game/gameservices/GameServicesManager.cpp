/*
 * Queues save writes and sends them to the platform's saved games one at a time, and also reads,
 * lists and lets the player choose saved games. State lives in one static ManagerState. A write
 * goes from WriteSaveData into the queue; PumpWrites opens a saved game if none is open and hands
 * over to Commit, whose answer starts the next write. A read leaves its saved game open, so a
 * later write can go into it. Reset raises a generation number that open and commit answers
 * compare with their own.
 */
#include "game/gameservices/GameServicesManager.h"

#include <ctime>
#include <deque>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/UtcTime.h"
#include "game/gameservices/GameServicesScreens.h"

namespace {

using Status = GameServicesManager::Status;
using Metadata = GameServicesManager::Metadata;

// One save waiting its turn, with its own bytes; `done` may be empty.
struct PendingWrite {
    engine::Bytes data;
    std::function<void(Status)> done;
};

struct ManagerState {
    // The saved game the next write goes into; while it is empty, a write has to open one first.
    std::optional<Metadata> currentMetadata;
    // Start of the play time not yet added to a saved game.
    std::optional<std::chrono::steady_clock::time_point> startDateTime;
    CloudSavesUI savesUI;
    bool savesUIOpened = false;
    bool writing = false;  // an open or a commit of a write is pending
    std::deque<PendingWrite> writes;
    GameServicesManager::SteadyClock clock;
    int generation = 0;  // answers to requests made before a Reset are dropped
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

engine::LocalGameServices& Platform() {
    return engine::LocalGameServices::Instance();
}

std::chrono::steady_clock::time_point Now() {
    return State().clock ? State().clock() : std::chrono::steady_clock::now();
}

// Calling an empty std::function throws, so an optional `done` is called through here.
void Tell(const std::function<void(Status)>& done, Status status) {
    if (done) done(status);
}

void PumpWrites();

// Needs an open saved game in currentMetadata. Adds the time since startDateTime to its total:
// 60000 ms already played and 90 s since the start are committed as 150000 ms.
void Commit(PendingWrite write) {
    ManagerState& s = State();
    const auto now = Now();
    auto span = s.startDateTime ? now - *s.startDateTime : std::chrono::steady_clock::duration{};
    // A clock set through SetClock may read earlier than the start; a negative span would lower
    // the total.
    if (span < std::chrono::steady_clock::duration{}) span = {};
    const Metadata& open = *s.currentMetadata;
    const engine::SavedGameMetadataUpdate update{
        .description = GameServicesManager::DescriptionAt(std::chrono::system_clock::now()),
        .playedTime =
            open.totalPlayedTime + std::chrono::duration_cast<std::chrono::milliseconds>(span)};
    const int generation = s.generation;
    Platform().CommitSavedGame(
        open, update, write.data,
        [generation, done = std::move(write.done)](Status status, Metadata written) {
            ManagerState& st = State();
            if (st.generation != generation) return;
            // A failed commit leaves no usable description: the next write opens again.
            if (status == Status::Success)
                st.currentMetadata = std::move(written);
            else
                st.currentMetadata.reset();
            // Cleared before `done` and PumpWrites, because PumpWrites returns at once while it is
            // set. A `done` that queues another save can thus get the queue moving itself.
            st.writing = false;
            Tell(done, status);
            PumpWrites();
        });
    // Uses the same instant the span ended at, so the next commit neither skips time nor counts it
    // twice.
    s.startDateTime = now;
}

// Starts the oldest waiting write unless one is under way. The answer to a commit and a failed
// open both come back here, which works the queue off step by step.
void PumpWrites() {
    ManagerState& s = State();
    if (s.writing || s.writes.empty()) return;
    s.writing = true;
    PendingWrite write = std::move(s.writes.front());
    s.writes.pop_front();
    // A saved game opened before another sign-in belongs to that sign-in: open again.
    if (s.currentMetadata && s.currentMetadata->session != Platform().Session())
        s.currentMetadata.reset();
    if (s.currentMetadata) return Commit(std::move(write));
    const int generation = s.generation;
    Platform().OpenSavedGame(
        GameServicesManager::DEFAULT_SAVE_NAME,
        [generation, write = std::move(write)](Status status, Metadata opened) mutable {
            ManagerState& st = State();
            // After a Reset the write is dropped and its `done` is not called.
            if (st.generation != generation) return;
            engine::Log::Info("Cloud data write status: " + std::string(engine::ToString(status)));
            if (status != Status::Success) {
                // Only this write fails; the next one in the queue makes its own attempt to open.
                st.writing = false;
                Tell(write.done, status);
                return PumpWrites();
            }
            st.currentMetadata = std::move(opened);
            Commit(std::move(write));
        });
}

GameServicesPicker& Picker() {
    static GameServicesPicker picker;
    return picker;
}

}  // namespace

bool GameServicesManager::IsAuthenticated() {
    return Platform().IsAuthenticated();
}

void GameServicesManager::Initialize(bool, CloudSavesUI savesUI) {
    State().savesUI = savesUI;
    // A second call replaces the picker settings but keeps the start, so the time played so far
    // still counts.
    if (!State().startDateTime) State().startDateTime = Now();
}

void GameServicesManager::Auth(std::function<void(bool)> callback) {
    const int generation = State().generation;
    Platform().AuthenticateAutomatic([generation, callback = std::move(callback)](bool success) {
        ManagerState& s = State();
        // Starts play time only if Initialize has not done so; the callback hears the result even
        // after a Reset.
        if (s.generation == generation && success && !s.startDateTime) s.startDateTime = Now();
        if (callback) callback(success);
    });
}

void GameServicesManager::ShowSavesUI(DataRead onDataRead, std::function<void()> onDataCreate) {
    if (!IsAuthenticated()) {
        if (onDataRead) onDataRead(Status::AuthenticationError, std::nullopt);
        return;
    }
    State().savesUIOpened = true;
    const int generation = State().generation;
    auto closed = [generation, onDataRead = std::move(onDataRead),
                   onDataCreate = std::move(onDataCreate)](std::optional<Metadata> chosen) {
        if (State().generation != generation) return;
        // Set back before the callbacks run, so they see the picker as closed.
        State().savesUIOpened = false;
        if (!chosen) return;
        // An empty file name is the picker's mark for the new-save entry.
        if (chosen->fileName.empty()) {
            if (onDataCreate) onDataCreate();
        } else {
            ReadSaveData(chosen->fileName, onDataRead);
        }
    };
    const GameServicesPicker& picker = Picker();
    if (picker)
        picker(kPickerTitleTerm, State().savesUI, std::move(closed));
    else
        ShowSavedGamesPicker(kPickerTitleTerm, State().savesUI, std::move(closed));
}

void GameServicesManager::ReadSaveData(const std::string& fileName, DataRead onDataRead) {
    if (!IsAuthenticated()) {
        if (onDataRead) onDataRead(Status::AuthenticationError, std::nullopt);
        return;
    }
    const int generation = State().generation;
    Platform().OpenSavedGame(
        fileName, [generation, onDataRead = std::move(onDataRead)](Status status, Metadata opened) {
            if (State().generation != generation) return;
            if (status != Status::Success) {
                if (onDataRead) onDataRead(status, std::nullopt);
                return;
            }
            // Has to come before the move into currentMetadata, which takes the contents of
            // `opened`.
            Platform().ReadSavedGame(opened, [onDataRead](Status st, engine::Bytes bytes) {
                if (!onDataRead) return;
                if (st == Status::Success)
                    onDataRead(st, std::move(bytes));
                else
                    onDataRead(st, std::nullopt);
            });
            // A later write in the same session goes into this saved game instead of
            // DEFAULT_SAVE_NAME.
            State().currentMetadata = std::move(opened);
        });
}

void GameServicesManager::WriteSaveData(const engine::Bytes& data,
                                        std::function<void(Status)> done) {
    if (!IsAuthenticated()) return Tell(done, Status::AuthenticationError);
    if (data.empty()) return Tell(done, Status::BadRequest);
    // The bytes are copied, so the caller may change or free its own right after the call.
    State().writes.push_back({data, std::move(done)});
    PumpWrites();
}

void GameServicesManager::GetSavesList(ListReceived onReceiveList) {
    if (!IsAuthenticated()) {
        if (onReceiveList) onReceiveList(Status::AuthenticationError, std::nullopt);
        return;
    }
    Platform().FetchSavedGames(
        [onReceiveList = std::move(onReceiveList)](Status status, std::vector<Metadata> list) {
            if (!onReceiveList) return;
            // A failure gives nullopt, which tells it apart from a successful answer with no saved
            // games.
            if (status == Status::Success)
                onReceiveList(status, std::move(list));
            else
                onReceiveList(status, std::nullopt);
        });
}

bool GameServicesManager::SavesUIOpened() {
    return State().savesUIOpened;
}

const std::optional<Metadata>& GameServicesManager::CurrentMetadata() {
    return State().currentMetadata;
}

const CloudSavesUI& GameServicesManager::SavesUI() {
    return State().savesUI;
}

void GameServicesManager::Reset() {
    ManagerState& s = State();
    // Worked out before the state is replaced: the higher number makes older answers fail their
    // check. The clock is carried over too, so one set by SetClock survives.
    const int generation = s.generation + 1;
    auto clock = std::move(s.clock);
    s = ManagerState{};
    s.generation = generation;
    s.clock = std::move(clock);
    Picker() = {};
}

void GameServicesManager::SetClock(SteadyClock clock) {
    State().clock = std::move(clock);
}

void GameServicesManager::SetPicker(GameServicesPicker picker) {
    Picker() = std::move(picker);
}

std::string GameServicesManager::DescriptionAt(std::chrono::system_clock::time_point moment) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    // localtime_r fills the caller's own struct. It counts years from 1900 and months from 0,
    // hence the + 1900 and + 1 below.
    localtime_r(&t, &local);
    std::string text = "Saved game at ";
    text.append(engine::ZeroPadded(local.tm_year + 1900, 4));
    text.append(1, '-').append(engine::ZeroPadded(local.tm_mon + 1, 2));
    text.append(1, '-').append(engine::ZeroPadded(local.tm_mday, 2));
    text.append(1, ' ').append(engine::ZeroPadded(local.tm_hour, 2));
    text.append(1, ':').append(engine::ZeroPadded(local.tm_min, 2));
    text.append(1, ':').append(engine::ZeroPadded(local.tm_sec, 2));
    return text;
}
