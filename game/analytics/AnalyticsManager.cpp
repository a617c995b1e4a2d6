/*
 * Keeps the device-wide play counters and drives what is timed by them. Creation loads the record
 * and folds in an older one if present; Init then stamps the registration moment on a first run,
 * counts the session and starts two endless routines. The minute routine is the main path: it
 * counts, reports, raises its event, saves and checks whether a rating offer is due. All steps
 * change one in-memory record, so a change lasts only once a later Save writes it.
 */
#include "game/analytics/AnalyticsManager.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "game/analytics/AnalyticsCatalogue.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"

using engine::Log;

namespace {
constexpr int64_t kTicksPerDay = 86'400 * DateTimeUtc::kTicksPerSecond;

// An old record that holds nothing a player earned (all defaults, or a stray `{"Score":0}`)
// must not replace the current game with zeros.
bool HoldsProgress(const ProgressData& old) {
    // DynamiteCount, UniqueBlockCount and IsRated are copied by the migration but do not count
    // here: a record in which only those differ is treated as empty.
    const ProgressData none;
    return old.SessionCount > 0 || old.TotalPlaytime > 0 || old.Score > 0 || old.HighScore > 0 ||
           old.MaxCombo > 0 || old.MaxFoundBlockIndex > 0 || old.UsedDynamite > 0 ||
           old.UsedUnique > 0 || old.DeathCount > 0 || !old.BlocksData.empty() ||
           !old.SentHighscores2.empty() || old.RegistrationDay != none.RegistrationDay;
}

// Counters stop at the largest value instead of overflowing (a record may be edited).
void Increment(int& counter) {
    if (counter < std::numeric_limits<int>::max()) ++counter;
}
}  // namespace

void AnalyticsManager::OnCreated() {
    _instance = this;
    Load();
}

void AnalyticsManager::Load() {
    // Must come before the migration, which overwrites just five fields of this record and then
    // saves all of it.
    _analyticsData =
        SaveStorage::Load<AnalyticsData>(SaveIds::AnalyticsData, AnalyticsData{}, _encodeData);
    MigrateOldProgress();
}

void AnalyticsManager::MigrateOldProgress() {
    if (!SaveStorage::Exists(SaveIds::ProgressData)) return;
    // Only a record that really loaded may replace the current ones; a damaged one stays
    // where it is (storage has logged it and kept a copy) and the boot goes on.
    const std::optional<ProgressData> old =
        SaveStorage::TryLoad<ProgressData>(SaveIds::ProgressData, SaveIds::ProgressDataEncrypt);
    if (!old) {
        Log::Warning(
            "AnalyticsManager: the old progress record cannot be read; it is left in place, not "
            "migrated");

        return;
    }
    if (!HoldsProgress(*old)) {
        Log::Warning(
            "AnalyticsManager: the old progress record holds no progress; it is left in place, "
            "not migrated");
        return;
    }
    Log::Info("ProgressData@ - Exist PT = " + engine::FormatInt(old->TotalPlaytime));

    _analyticsData.SessionCount = old->SessionCount;
    _analyticsData.TotalPlaytime = old->TotalPlaytime;
    _analyticsData.RegistrationDay = old->RegistrationDay;
    _analyticsData.IsRated = old->IsRated;
    _analyticsData.NextTimeToAskRateUs = old->NextTimeToAskRateUs;

    // One old record is split into four new ones; the total playtime goes to two of them, the
    // analytics counters and the game's own data.
    GameDataZentak zentak;
    zentak.Playtime = old->TotalPlaytime;
    zentak.Score = old->Score;
    zentak.HighScore = old->HighScore;
    zentak.MaxCombo = old->MaxCombo;
    zentak.DynamiteCount = old->DynamiteCount;
    zentak.UniqueBlockCount = old->UniqueBlockCount;
    zentak.MaxFoundBlockIndex = old->MaxFoundBlockIndex;
    zentak.UsedDynamite = old->UsedDynamite;
    zentak.UsedUnique = old->UsedUnique;
    zentak.IsFirstUseDynamite = old->IsFirstUseDynamite;
    zentak.IsFirstEmptyBlock = old->IsFirstEmptyBlock;

    // Each result is stored before the check, so one failed write does not skip the others, as a
    // chain of && calls would. After a failure the old record still exists, and the next start
    // repeats the whole copy.
    const bool analyticsSaved =
        SaveStorage::Save(SaveIds::AnalyticsData, _analyticsData, _encodeData);
    const bool zentakSaved =
        SaveStorage::Save(SaveIds::GameDataZentak, zentak, SaveIds::GameDataZentakEncrypt);
    const bool blocksSaved = SaveStorage::Save(SaveIds::ZentakBlocksData, old->BlocksData,
                                               SaveIds::ZentakBlocksDataEncrypt);
    const bool sentSaved = SaveStorage::Save(SaveIds::ZentakSentHighscores, old->SentHighscores2,
                                             SaveIds::ZentakSentHighscoresEncrypt);
    // The old record is the only copy until every new one is written.
    if (analyticsSaved && zentakSaved && blocksSaved && sentSaved)
        SaveStorage::Delete(SaveIds::ProgressData);
    else
        Log::Error(
            "AnalyticsManager: migration incomplete; the old progress record is kept for the next "
            "start");
}

void AnalyticsManager::Init() {
    // A second pass would count another session and start a second pair of tick routines, doubling
    // the playtime count.
    if (_initialized) return;
    _initialized = true;

    const DateTimeUtc now = DateTimeUtc::Now();
    // A zero day marks a first run. The remote value is read here, so it must have settled before
    // Init; later runs keep the stored schedule.
    if (_analyticsData.RegistrationDay.IsZero()) {
        _analyticsData.RegistrationDay = now;
        AnalyticsCatalogue::UserRegistrationDay(now.ToSystemClock());
        _analyticsData.NextTimeToAskRateUs =
            static_cast<int32_t>(RemoteConfigVariables::FirstTimeToAskRateUs());
    }
    // Whole days by integer division: 36 hours after registration give 1, and a first run gives 0.
    const int64_t days = (now.Ticks - _analyticsData.RegistrationDay.Ticks) / kTicksPerDay;
    AnalyticsCatalogue::UserDaysInGame(static_cast<int32_t>(days));

    Increment(_analyticsData.SessionCount);
    AnalyticsCatalogue::UserSessionCount(_analyticsData.SessionCount);

    StartRoutine(SecondTicks());
    StartRoutine(MinuteTicks());
}

engine::Routine AnalyticsManager::SecondTicks() {
    for (;;) {
        co_await engine::WaitRealSeconds{kSecondTickSeconds};
        SecondTickedEvent.Raise();
    }
}

engine::Routine AnalyticsManager::MinuteTicks() {
    for (;;) {
        co_await engine::WaitRealSeconds{kMinuteSeconds};
        // Counted before the event so listeners read the new total. The rate-us check comes after
        // Save, so a schedule it moves is written by the next save, normally a minute later.
        Increment(_analyticsData.TotalPlaytime);
        AnalyticsCatalogue::TotalPlaytime(_analyticsData.TotalPlaytime);
        AnalyticsCatalogue::UserTotalPlaytime(_analyticsData.TotalPlaytime);
        MinuteTickedEvent.Raise();
        Save();
        TryAskRateUs();
    }
}

void AnalyticsManager::OnRatedUs() {
    _analyticsData.IsRated = true;
    // A player who agreed must not be asked again after a crash within the minute.
    Save();
}

// The next moment is moved before the pop-up is attempted, so a skipped offer also waits its turn.
// With the in-app defaults of 10 and 60 minutes, minute 10 offers and sets 70, minute 70 sets 130,
// until the player is rated.
void AnalyticsManager::TryAskRateUs() {
    if (_analyticsData.IsRated) return;
    if (_analyticsData.TotalPlaytime < _analyticsData.NextTimeToAskRateUs) return;
    _analyticsData.NextTimeToAskRateUs = static_cast<int32_t>(
        int64_t{_analyticsData.TotalPlaytime} + RemoteConfigVariables::DeltaTimeToAskRateUs());
    StartRoutine(OfferRateUsLater());
}

engine::Routine AnalyticsManager::OfferRateUsLater() {
    co_await engine::WaitSeconds{kRateUsDelaySeconds};
    // Looked up after the wait, since the agent may register or be destroyed during those two
    // seconds.
    if (IRateUsAgent* agent = RateUsAgent()) agent->ShowRateUsPopUp();
}

void AnalyticsManager::ReportPlaytime(int minutes, const std::string& gameTag) {
    AnalyticsCatalogue::GamePlaytime(minutes, gameTag);
}

void AnalyticsManager::Save() {
    SaveStorage::Save(SaveIds::AnalyticsData, _analyticsData, _encodeData);
}

void AnalyticsManager::OnAppPause(bool paused) {
    // Resuming does not save, nor does a pause in the first five seconds of game time.
    if (paused && GetWorld().GetTime().time > kPauseSaveAfterSeconds) Save();
}

void AnalyticsManager::OnAppQuit() {
    AnalyticsCatalogue::AppQuit(_analyticsData.TotalPlaytime);
}

void AnalyticsManager::SetRateUsAgent(engine::Component& owner, IRateUsAgent& agent) {
    // The owner reference tells whether the raw agent pointer may still be used, so both are set
    // together and the agent must live as long as its owner.
    _rateUsOwner = &owner;
    _rateUsAgent = &agent;
}

IRateUsAgent* AnalyticsManager::RateUsAgent() {
    return _rateUsOwner ? _rateUsAgent : nullptr;
}
