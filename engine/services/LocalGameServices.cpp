/*
 * Serves sign-in, scores, achievements and saved games from a local database. A request does its
 * database work immediately and passes the finished result to Answer, which posts the callback to
 * the main-thread queue, so callers never get their answer inside the call itself. _current is the
 * signed-in profile and decides whose data is touched. _session goes up whenever that profile may
 * have changed, and saved-game handles carry the value they were opened under. There are no locks,
 * so everything has to stay on the main thread.
 */
#include "engine/services/LocalGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NumberText.h"

namespace engine {

namespace {

constexpr const char* kLastProfileKey = "last_profile";
// Its presence in the database is what counts, not its value: SignOut sets it, Enter deletes it
// and AuthenticateAutomatic only tests for it.
constexpr const char* kSignedOutKey = "signed_out";
constexpr size_t kMaxUserName = 64;  // bytes of a name taken from the system

// Answers on a later frame: the queue is drained at the start of the next frame.
template <class F>
void Later(F answer) {
    MainThreadQueue::Post(std::move(answer));
}

// The arguments are taken by value and moved into the posted function, since the caller's locals
// are gone when it runs. The callback therefore sees the state at the time of the request. The
// values are moved out again on the call, so the posted function is good for one run. An empty
// callback posts nothing.
template <class Fn, class... Args>
void Answer(Fn done, Args... args) {
    if (!done) return;
    Later([done = std::move(done), ... args = std::move(args)]() mutable {
        done(std::move(args)...);
    });
}

// The cast matters where char is signed: bytes of multi-byte UTF-8 characters, such as 0xC3 0xA9
// for é, would be negative there and be dropped as control characters.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

}  // namespace

LocalGameServices& LocalGameServices::Instance() {
    static LocalGameServices services;
    return services;
}

// The sign-in is dropped before the database opens, so even a failed Open leaves nobody signed in
// and makes older saved-game handles invalid.
bool LocalGameServices::Open(const std::filesystem::path& folder) {
    _current.reset();
    ++_session;
    return _db.Open(folder / GameServicesDatabase::kFileName);
}

void LocalGameServices::Close() {
    _current.reset();
    ++_session;
    _db.Close();
}

void LocalGameServices::SetClock(std::function<ServicesClock::time_point()> clock) {
    _clock = std::move(clock);
}

ServicesClock::time_point LocalGameServices::Now() const {
    return _clock ? _clock() : ServicesClock::now();
}

std::string LocalGameServices::SystemUserName() {
    std::string name;
    if (const char* user = std::getenv("USER"); user && *user) name = user;
    if (name.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) name = pw->pw_name;
    // Filtering comes before the final empty check, so a name made only of control characters also
    // ends up as "Player".
    name = Printable(name);
    if (name.size() > kMaxUserName) name.resize(kMaxUserName);
    return name.empty() ? "Player" : name;
}

// Called before the request takes effect, so signedIn shows the state the request met: true for a
// sign-out by a signed-in player, false for a first sign-in. At kRequestLog entries the oldest one
// makes room.
void LocalGameServices::Record(std::string operation, std::string_view target, double value) {
    if (_requests.size() >= kRequestLog) _requests.erase(_requests.begin());
    _requests.push_back({std::move(operation), std::string(target), value, IsAuthenticated()});
}

// Shared last step of every sign-in; callers check first that the database is open. An unknown id
// returns false before anything changes, so a failed attempt leaves the present player signed in.
bool LocalGameServices::Enter(int64_t profileId) {
    const auto profile = _db.Profile(profileId);
    if (!profile) return false;
    _db.TouchSignIn(profileId, Now());
    _db.SetMeta(kLastProfileKey, FormatInt(profileId));
    _db.DeleteMeta(kSignedOutKey);
    // Read again after TouchSignIn so that _current reflects what that call stored, unlike the
    // copy fetched above.
    _current = _db.Profile(profileId);
    ++_session;
    return true;
}

// A player already signed in gets true without a new session, so open saved-game handles stay
// valid. Otherwise the stored last profile is tried, unless the player signed out.
void LocalGameServices::AuthenticateAutomatic(std::function<void(bool)> done) {
    Record("sign_in_automatic", "");
    bool ok = IsAuthenticated();
    if (!ok && _db.IsOpen() && !_db.Meta(kSignedOutKey)) {
        const auto last = _db.Meta(kLastProfileKey);
        const auto id = last ? ParseInt(*last) : std::nullopt;
        ok = id && Enter(*id);
        // A new profile is made only when none exist. If the last id is missing, unreadable or no
        // longer known while other profiles exist, the answer is false and the choice is left to a
        // manual sign-in.
        if (!ok && _db.Profiles().empty())
            if (const auto made = _db.CreateProfile(SystemUserName(), Now())) ok = Enter(made->id);
    }
    Answer(std::move(done), ok);
}

void LocalGameServices::SignIn(int64_t profileId, std::function<void(bool)> done) {
    Record("sign_in", FormatInt(profileId));
    // Enter runs while the arguments are evaluated, so the sign-in happens even if the callback is
    // empty.
    Answer(std::move(done), _db.IsOpen() && Enter(profileId));
}

void LocalGameServices::SignInNew(std::string_view name, std::function<void(bool)> done) {
    Record("sign_in_new", name);
    bool ok = false;
    if (_db.IsOpen()) {
        // Only the system name passes through the filter and length limit of SystemUserName; a
        // name given by the caller is used as it is.
        const std::string chosen = name.empty() ? SystemUserName() : std::string(name);
        if (const auto made = _db.CreateProfile(chosen, Now())) ok = Enter(made->id);
    }
    Answer(std::move(done), ok);
}

void LocalGameServices::SignOut() {
    Record("sign_out", "");
    _current.reset();
    ++_session;
    // Stored in the database so that the sign-out outlasts a restart. The last profile key stays
    // as it was.
    if (_db.IsOpen()) _db.SetMeta(kSignedOutKey, "1");
}

// Needs no sign-in, so profiles can be offered for choosing. A closed database and one without
// profiles both give an empty list.
void LocalGameServices::LoadProfiles(std::function<void(std::vector<GameProfile>)> done) {
    Answer(std::move(done), _db.IsOpen() ? _db.Profiles() : std::vector<GameProfile>{});
}

void LocalGameServices::ReportScore(int64_t score, std::string_view board,
                                    std::function<void(bool)> done) {
    Record("score", board, static_cast<double>(score));
    // The database receives the full 64-bit score; only the request log holds it as a double,
    // which is exact up to 2^53.
    const bool ok = _current && _db.AddScore(_current->id, board, score, Now());
    Answer(std::move(done), ok);
}

void LocalGameServices::ReportProgress(std::string_view achievement, double percent,
                                       std::function<void(bool)> done) {
    Record("achievement", achievement, percent);
    const bool ok = _current && _db.ReportAchievement(_current->id, achievement, percent, Now());
    Answer(std::move(done), ok);
}

void LocalGameServices::LoadScores(
    std::string_view board,
    std::function<void(GameServicesStatus, std::vector<LeaderboardRow>)> done) {
    if (!_db.IsOpen())
        return Answer(std::move(done), GameServicesStatus::InternalError,
                      std::vector<LeaderboardRow>{});
    // Everybody's scores are public; the player's own row needs nobody signed in.
    Answer(std::move(done), GameServicesStatus::Success, _db.Ranking(board));
}

void LocalGameServices::LoadAchievements(
    std::function<void(GameServicesStatus, std::vector<AchievementState>)> done) {
    // No separate check for an open database: _current is set only by Enter after its callers made
    // that check, and Open and Close clear it.
    if (!_current)
        return Answer(std::move(done), GameServicesStatus::AuthenticationError,
                      std::vector<AchievementState>{});
    Answer(std::move(done), GameServicesStatus::Success, _db.Achievements(_current->id));
}

void LocalGameServices::OpenSavedGame(
    std::string_view name, std::function<void(GameServicesStatus, SavedGameMetadata)> done) {
    Record("open", name);
    if (!_current)
        return Answer(std::move(done), GameServicesStatus::AuthenticationError,
                      SavedGameMetadata{});
    if (name.empty())
        return Answer(std::move(done), GameServicesStatus::BadRequest, SavedGameMetadata{});
    // Conflicts are settled before the lookup, so the metadata handed out describes the version
    // that was kept.
    _db.ResolveByLongestPlaytime(_current->id, name);
    auto game = _db.FindSavedGame(_current->id, name);
    if (!game) game = _db.CreateSavedGame(_current->id, name, Now());
    if (!game)
        return Answer(std::move(done), GameServicesStatus::InternalError, SavedGameMetadata{});
    // These two fields turn plain metadata into a handle that ReadSavedGame and CommitSavedGame
    // accept.
    game->isOpen = true;
    game->session = _session;
    Answer(std::move(done), GameServicesStatus::Success, *game);
}

void LocalGameServices::ReadSavedGame(const SavedGameMetadata& game,
                                      std::function<void(GameServicesStatus, Bytes)> done) {
    Record("read", game.fileName);
    if (!_current) return Answer(std::move(done), GameServicesStatus::AuthenticationError, Bytes{});
    // Data is looked up by the current profile and the file name, so an old handle could otherwise
    // reach a game of the same name in another profile. A handle opened in session 3 is refused
    // after a sign-out (4) and a new sign-in (5), even to the same profile.
    if (!game.isOpen || game.session != _session)
        return Answer(std::move(done), GameServicesStatus::BadRequest, Bytes{});
    auto data = _db.ReadSavedGame(_current->id, game.fileName);
    if (!data) return Answer(std::move(done), GameServicesStatus::NotFound, Bytes{});
    Answer(std::move(done), GameServicesStatus::Success, std::move(*data));
}

void LocalGameServices::CommitSavedGame(
    const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, const Bytes& data,
    std::function<void(GameServicesStatus, SavedGameMetadata)> done) {
    Record("commit", game.fileName, static_cast<double>(data.size()));
    if (!_current)
        return Answer(std::move(done), GameServicesStatus::AuthenticationError,
                      SavedGameMetadata{});
    if (!game.isOpen || game.session != _session)
        return Answer(std::move(done), GameServicesStatus::BadRequest, SavedGameMetadata{});
    auto written = _db.CommitSavedGame(_current->id, game, update, data, Now());
    if (!written) return Answer(std::move(done), GameServicesStatus::NotFound, SavedGameMetadata{});
    // The returned metadata is an open handle again, so the caller can go on saving without
    // another OpenSavedGame.
    written->isOpen = true;
    written->session = _session;
    Answer(std::move(done), GameServicesStatus::Success, *written);
}

void LocalGameServices::FetchSavedGames(
    std::function<void(GameServicesStatus, std::vector<SavedGameMetadata>)> done) {
    Record("list", "");
    if (!_current)
        return Answer(std::move(done), GameServicesStatus::AuthenticationError,
                      std::vector<SavedGameMetadata>{});
    Answer(std::move(done), GameServicesStatus::Success, _db.SavedGames(_current->id));
}

// Works by name and needs no open handle. Any refusal by the database is answered as NotFound.
void LocalGameServices::DeleteSavedGame(std::string_view name,
                                        std::function<void(GameServicesStatus)> done) {
    Record("delete", name);
    if (!_current) return Answer(std::move(done), GameServicesStatus::AuthenticationError);
    Answer(std::move(done), _db.DeleteSavedGame(_current->id, name) ? GameServicesStatus::Success
                                                                    : GameServicesStatus::NotFound);
}

std::string_view ToString(GameServicesStatus status) {
    switch (status) {
        case GameServicesStatus::Success:
            return "Success";
        case GameServicesStatus::AuthenticationError:
            return "AuthenticationError";
        case GameServicesStatus::NotFound:
            return "NotFound";
        case GameServicesStatus::BadRequest:
            return "BadRequest";
        case GameServicesStatus::InternalError:
            return "InternalError";
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new status is not handled above.
    return "InternalError";
}

}  // namespace engine
