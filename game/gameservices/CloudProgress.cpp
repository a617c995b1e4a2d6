/*
 * Carries progress backups to and from the player's saved games. A restore runs through a chain of
 * callbacks: the picker delivers bytes, Offer checks them and asks, and PutInPlace applies them.
 * If a game is running, PutInPlace only stores the bytes and asks the game to leave, and OnFrame
 * finishes the work over later frames, with the phase recording how far it has got.
 */
#include "game/gameservices/CloudProgress.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "game/gameservices/GameServicesManager.h"
#include "game/gameservices/GameServicesScreens.h"
#include "game/gameservices/ProgressBackup.h"
#include "game/shell/ConfirmDialog.h"
#include "game/shell/GameLogic.h"
#include "game/shell/SettingsActions.h"

void CloudProgress::OnCreated() {
    _subscriptions.push_back(SettingsActions::BackUpProgress.Subscribe([this] { BackUp(); }));
    _subscriptions.push_back(SettingsActions::RestoreProgress.Subscribe([this] { Restore(); }));
}

void CloudProgress::Notice(const char* term) {
    ShowServicesNotice(GetWorld(), engine::Tr(term));
}

void CloudProgress::BackUp() {
    if (!GameServicesManager::IsAuthenticated()) {
        Notice("GameServices.NeedSignIn");
        BackedUpEvent.Raise(false);
        return;
    }
    const engine::Bytes bytes = ProgressBackup::Collect();
    if (bytes.empty()) {
        Notice("GameServices.NothingToBackUp");
        BackedUpEvent.Raise(false);
        return;
    }
    // The write may finish after this component is gone, so the callback holds a checked reference
    // instead of a bare this.
    const engine::Ref<CloudProgress> self(this);
    GameServicesManager::WriteSaveData(bytes, [self](engine::GameServicesStatus status) {
        const bool ok = status == engine::GameServicesStatus::Success;
        if (!ok)
            engine::Log::Error("progress backup failed: " + std::string(engine::ToString(status)));
        if (self) self->Notice(ok ? "GameServices.BackUpDone" : "GameServices.BackUpFailed");
        // The event is static, so it is raised even when the component no longer exists; only the
        // notice needs it.
        BackedUpEvent.Raise(ok);
    });
}

void CloudProgress::Restore() {
    // A restore waiting for the game to leave or come back must not have its pending bytes
    // replaced.
    if (_phase != Phase::Idle) return;
    if (!GameServicesManager::IsAuthenticated()) {
        Notice("GameServices.NeedSignIn");
        RestoredEvent.Raise(false);
        return;
    }
    const engine::Ref<CloudProgress> self(this);
    GameServicesManager::ShowSavesUI(
        [self](engine::GameServicesStatus status, std::optional<engine::Bytes> bytes) {
            if (!self) return;
            if (status != engine::GameServicesStatus::Success || !bytes) {
                engine::Log::Error("restore: the saved game could not be read: " +
                                   std::string(engine::ToString(status)));
                self->Notice("GameServices.RestoreReadFailed");
                RestoredEvent.Raise(false);
                return;
            }
            self->Offer(*bytes);
        },
        // The new-save entry makes a new backup.
        [self] {
            if (self) self->BackUp();
        });
}

void CloudProgress::Offer(const engine::Bytes& bytes) {
    std::string why;
    // Parsed here only to refuse a damaged save before asking; the result is dropped and the bytes
    // are parsed again when applied.
    if (!ProgressBackup::Parse(bytes, why)) {
        engine::Log::Error("restore refused: " + why);
        Notice("GameServices.RestoreDamaged");
        RestoredEvent.Raise(false);
        return;
    }
    const engine::Ref<CloudProgress> self(this);
    ShowConfirm(GetWorld(), {.question = engine::Tr("GameServices.RestoreQuestion"),
                             .yes = engine::Tr("GameServices.RestoreYes"),
                             .no = engine::Tr("GameServices.Cancel"),
                             .onYes = [self, bytes] {
                                 // The bytes are captured by copy, because the answer can come
                                 // after the caller's buffer has gone.
                                 if (self) self->PutInPlace(bytes);
                             }});
}

void CloudProgress::PutInPlace(const engine::Bytes& bytes) {
    GameLogic* logic = GameLogic::Instance();
    if (logic && logic->CurrentState() == GameLogic::State::InGame) {
        // The running game saves as it leaves; the backup goes in once it has gone, and the
        // game comes back from it.
        _pending = bytes;
        // Remembered now so that OnFrame can load the same game again from the main menu.
        _gameIndex = logic->CurrentGameIndex();
        _phase = Phase::LeavingGame;
        logic->OnMainMenuExit();
        return;
    }
    std::string why;
    const auto backup = ProgressBackup::Parse(bytes, why);
    const bool ok = backup && ProgressBackup::Apply(*backup);
    Notice(ok ? "GameServices.RestoreDone" : "GameServices.RestoreDamaged");
    RestoredEvent.Raise(ok);
}

// Advances a restore that interrupted a game, going from LeavingGame to ReturningToGame to Idle.
// While idle, or while there is no game logic, it does nothing and the phase stays as it is.
void CloudProgress::OnFrame() {
    GameLogic* logic = GameLogic::Instance();
    if (_phase == Phase::Idle || !logic) return;
    // Applying any earlier would let the leaving game's own save overwrite the restored records.
    if (_phase == Phase::LeavingGame && logic->CurrentState() == GameLogic::State::MainMenu) {
        std::string why;
        const auto backup = ProgressBackup::Parse(_pending, why);
        const bool ok = backup && ProgressBackup::Apply(*backup);
        _pending.clear();
        RestoredEvent.Raise(ok);
        // A refused backup skips the reload and leaves the player in the menu. If the backup was
        // applied but the game does not load, the restore still counts as done.
        if (ok && logic->LoadGame(_gameIndex)) {
            _phase = Phase::ReturningToGame;
            return;
        }
        _phase = Phase::Idle;
        Notice(ok ? "GameServices.RestoreDone" : "GameServices.RestoreDamaged");
    } else if (_phase == Phase::ReturningToGame &&
               logic->CurrentState() == GameLogic::State::InGame) {
        // The success notice waits until here so that it appears in the reloaded game, not in the
        // menu.
        _phase = Phase::Idle;
        Notice("GameServices.RestoreDone");
    }
}
