/*
 * Reads --top, opens the game services database of the data folder and prints it in sections:
 * profiles, leaderboards, then achievements and saved games for each profile. The arguments are
 * checked in full before the file is looked up, so a usage error prints no report. The profile
 * list is fetched once and drives both the first section and the last. Usage and open errors go to
 * `err`, while the note that there is no database yet is a normal result on `out`.
 */
#include "app/ServicesCommand.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/core/NumberText.h"
#include "engine/services/GameServicesDatabase.h"
#include "engine/services/UtcTime.h"
#include "game/gameservices/GameServicesIDs.h"

namespace app {

namespace {

// Small enough that the count still fits when it is narrowed to int for the ranking call.
constexpr int64_t kMaxTop = 100000;

// A text from the database, quoted, with every control character escaped.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string When(engine::ServicesClock::time_point t) {
    return engine::FormatUtcDateTime(t);
}

// One decimal is kept: 90000 ms / 60000 gives "1.5 min".
std::string Minutes(std::chrono::milliseconds ms) {
    return engine::FormatFixed(static_cast<double>(ms.count()) / 60000.0, 1) + " min";
}

}  // namespace

std::string ServicesUsage() {
    return R"(services:
  zentak services [--top N]
                      print the local game services of the data folder: profiles, the
                      best N entries of every leaderboard (default 10), and each profile's
                      achievements and saved games
)";
}

int RunServicesCommand(const std::vector<std::string>& args,
                       const std::filesystem::path& dataFolder, std::ostream& out,
                       std::ostream& err) {
    int64_t top = 10;
    for (size_t i = 0; i < args.size(); ++i) {
        // The value is consumed by the ++i below, so the loop does not see it as a word of its
        // own. A trailing --top without a value falls to the unknown-word branch, and when --top
        // is repeated the last one wins.
        if (args[i] == "--top" && i + 1 < args.size()) {
            const auto n = engine::ParseInt(args[++i]);
            if (!n || *n < 1 || *n > kMaxTop) {
                err << "zentak services: --top needs a number from 1 to " << kMaxTop << "\n";
                return 2;
            }
            top = *n;
        } else {
            err << "zentak services: unknown word " << Quoted(args[i]) << "\n\n" << ServicesUsage();
            return 2;
        }
    }
    const auto file = dataFolder / engine::GameServicesDatabase::kFileName;
    std::error_code ec;
    // Tested before Open so that a missing database gives status 0, not the open failure's 1. A
    // lookup that fails with an error also counts as missing.
    if (!std::filesystem::exists(file, ec)) {
        out << "no game services yet: " << file.string() << " does not exist\n";
        return 0;
    }
    engine::GameServicesDatabase db;
    if (!db.Open(file)) {
        err << "zentak services: cannot open " << file.string() << "\n";
        return 1;
    }
    out << "game services: " << file.string() << " (schema "
        << engine::FormatInt(engine::GameServicesDatabase::kSchemaVersion) << ")\n";
    if (!db.MovedAside().empty())
        out << "  the old file was unusable and is kept as " << db.MovedAside().string() << "\n";

    const auto profiles = db.Profiles();
    const auto last = db.Meta("last_profile");
    // The entry's presence is what counts here; its value is not looked at.
    const bool signedOut = db.Meta("signed_out").has_value();
    out << "\nprofiles: " << profiles.size() << "\n";
    for (const auto& p : profiles) {
        // The stored id is compared as text, so the number is formatted first. With no stored id,
        // no profile is marked.
        const bool isLast = last && *last == engine::FormatInt(p.id);
        out << "  #" << p.id << " " << Quoted(p.name) << "  created " << When(p.created)
            << "  last sign-in " << When(p.lastSignIn)
            << (isLast ? (signedOut ? "  (last, signed out)" : "  (signs in at start)") : "")
            << "\n";
    }

    out << "\nleaderboards:\n";
    for (const char* board : GameServicesIDs::LEADERBOARDS) {
        const auto rows = db.Ranking(board, static_cast<int>(top));
        int reports = 0;
        // The total comes from a second call without `top`, so --top does not change it: if that
        // call returns rows with 3, 2 and 1 reports, the line says 6 even when --top 1 lists a
        // single row.
        for (const auto& r : db.Ranking(board)) reports += r.reports;
        out << "  " << board << ": " << reports << " score(s) reported\n";
        for (const auto& r : rows)
            out << "    " << r.rank << ". " << Quoted(r.profileName) << "  "
                << engine::FormatGrouped(r.score) << "  (" << r.reports << " report(s), best at "
                << When(r.time) << ")\n";
    }

    for (const auto& p : profiles) {
        const auto achievements = db.Achievements(p.id);
        int unlocked = 0;
        // `unlocked` holds a time once the achievement is earned and is empty before that, so this
        // counts the ones that have a time.
        for (const auto& a : achievements) unlocked += a.unlocked ? 1 : 0;
        out << "\nachievements of #" << p.id << " " << Quoted(p.name) << ": " << unlocked
            << " unlocked\n";
        for (const auto& a : achievements)
            out << "  " << a.id << "  " << engine::FormatFixed(a.percent, 0) << "%"
                << (a.unlocked ? "  unlocked " + When(*a.unlocked) : std::string()) << "\n";
        const auto games = db.SavedGames(p.id);
        out << "saved games of #" << p.id << ": " << games.size() << "\n";
        for (const auto& g : games)
            out << "  " << Quoted(g.fileName) << "  " << Quoted(g.description) << "  played "
                << Minutes(g.totalPlayedTime) << "  " << engine::FormatGrouped(g.bytes)
                << " bytes  modified " << When(g.lastModified)
                << (db.ConflictCount(p.id, g.fileName) > 0 ? "  (conflict waiting)" : "") << "\n";
    }
    return 0;
}

}  // namespace app
