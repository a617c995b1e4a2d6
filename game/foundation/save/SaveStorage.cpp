/*
 * Stores each record as one file in the configured folder and guards unreadable ones against being
 * overwritten. Saving encodes the text and replaces the file atomically; loading reads, decodes
 * and, for LoadJson, parses it. A failed load goes through ReportUnreadable, which copies the
 * damaged file and its companions aside before the owner carries on with defaults. If a copy
 * fails, the identifier joins a protected set, and saving or deleting it is refused until a copy
 * succeeds. Settings and protected set are shared by the whole process, so Configure comes before
 * other calls.
 */
#include "game/foundation/save/SaveStorage.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/save/RecordFiles.h"
#include "game/foundation/save/RecordFormat.h"

namespace fs = std::filesystem;

namespace {
// Created on first use. Settings() hands out a reference to this same object, so a later Configure
// changes what its holders see.
SaveSettings& CurrentSettings() {
    static SaveSettings settings;
    return settings;
}

std::string Describe(std::string_view identifier, const fs::path& path) {
    return "record '" + std::string(identifier) + "' (" + path.string() + ")";
}

// The suffix is appended to the file name itself: "AnalyticsData@" with number 2 becomes
// "AnalyticsData@.damaged.2". Number 1 is the oldest copy.
fs::path DamagedPath(const fs::path& path, int number) {
    fs::path damaged = path;
    damaged += ".damaged." + std::to_string(number);
    return damaged;
}

// Identifiers whose unreadable record could not be copied aside: not replaced this run.
std::set<std::string, std::less<>>& Protected() {
    // The transparent std::less<> lets count() take a string_view without building a string.
    static std::set<std::string, std::less<>> ids;
    return ids;
}

// The writer's process id in a temporary name ".<file>.<pid>.<n>.tmp"; 0 when none.
long WriterOf(std::string_view name) {
    // Cuts off ".tmp", so the name must have at least four characters; the caller tests
    // IsTemporaryName first. ".a.123.4.tmp" becomes ".a.123.4", whose last two dots enclose the
    // process id 123.
    name.remove_suffix(4);
    const size_t counter = name.rfind('.');
    if (counter == std::string_view::npos || counter == 0) return 0;
    const size_t pid = name.rfind('.', counter - 1);
    if (pid == std::string_view::npos) return 0;
    long value = 0;
    const char* first = name.data() + pid + 1;
    const char* last = name.data() + counter;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole part must be a number: "12x" stops early and counts as no writer.
    return ec == std::errc() && end == last ? value : 0;
}

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does but
// belongs to another user. The test for a positive id comes first because kill() takes zero and
// negative values as process groups.
bool IsRunning(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Leftovers of writers that were killed mid-write; a live writer's file is left alone.
void RemoveStaleTemporaries(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!save::IsTemporaryName(name) || !it->is_regular_file(ec)) continue;
        const long writer = WriterOf(name);
        // A name without a readable process id gives 0, which is never running, so such a file is
        // removed as stale.
        if (writer == ::getpid() || IsRunning(writer)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    if (removed > 0)
        engine::Log::Info("SaveStorage: removed " + std::to_string(removed) +
                          " unfinished temporary file(s) of earlier saves in " + folder.string());
}
}  // namespace

// The settings are replaced first, so the clean-up works on the new folder. Protection from before
// is forgotten, as it was recorded under the previous settings.
void SaveStorage::Configure(SaveSettings settings) {
    CurrentSettings() = std::move(settings);
    Protected().clear();
    RemoveStaleTemporaries(CurrentSettings().folder);
}
const SaveSettings& SaveStorage::Settings() {
    return CurrentSettings();
}

// Throws std::invalid_argument for a bad identifier. SaveJsonText and LoadText call this outside
// their try blocks, so the exception reaches their caller instead of being logged as a storage
// failure.
fs::path SaveStorage::PathOf(std::string_view identifier) {
    if (identifier.empty()) throw std::invalid_argument("identifier");
    // Identifiers are plain file names: anything that could leave the folder is refused.
    if (identifier == "." || identifier.find('/') != std::string_view::npos ||
        identifier.find('\\') != std::string_view::npos ||
        identifier.find("..") != std::string_view::npos ||
        identifier.find('\0') != std::string_view::npos)
        throw std::invalid_argument("identifier: must be a plain file name");
    return CurrentSettings().folder / fs::path(std::string(identifier));
}

// True means the caller must give up the action, and the reason has been logged.
bool SaveStorage::IsProtected(std::string_view identifier, std::string_view action) {
    if (Protected().count(identifier) == 0) return false;
    // Another try: once the copy exists the record may be replaced.
    const std::string aside = KeepDamagedCopy(identifier);
    // KeepDamagedCopy takes the identifier out of the set and puts it back only on failure, so
    // this second look tells how the retry went.
    if (Protected().count(identifier) == 0) {
        engine::Log::Warning("SaveStorage: the unreadable " +
                             Describe(identifier, PathOf(identifier)) + " is copied aside now" +
                             aside);
        return false;
    }
    engine::Log::Error("SaveStorage: cannot " + std::string(action) + " " +
                       Describe(identifier, PathOf(identifier)) +
                       ": it could not be read and no copy of it exists" + aside +
                       "; it is left as it is");
    return true;
}

// Returns false on every failure, each of them logged. The protection check comes before any
// encoding or writing.
bool SaveStorage::SaveJsonText(std::string_view identifier, std::string_view json, bool encrypt) {
    const fs::path path = PathOf(identifier);
    if (IsProtected(identifier, "save")) return false;
    try {
        const save::TextResult file =
            save::EncodeRecordFile(json, encrypt, CurrentSettings().passphrase);
        std::string error = file.error;
        // The write is tried only when encoding succeeded, so a failed encoding does not touch the
        // file. A failed write puts its own reason into `error` for the log line below.
        if (file.Ok() && save::WriteFileAtomic(path, file.text, error)) return true;
        engine::Log::Error("SaveStorage: cannot save " + Describe(identifier, path) + ": " + error +
                           "; the previous record is kept");
    } catch (const std::exception& e) {
        engine::Log::Error("SaveStorage: cannot save " + Describe(identifier, path) + ": " +
                           e.what() + "; the previous record is kept");
    }
    return false;
}

// A missing record and an unreadable one both give nullopt, but only the unreadable one is
// reported as an error and copied aside.
std::optional<std::string> SaveStorage::LoadText(std::string_view identifier, bool encrypt) {
    const fs::path path = PathOf(identifier);
    try {
        std::error_code ec;
        // Only a clear "not there" counts as missing. If the check itself fails, the read goes
        // ahead, so that a failure is handled as an unreadable record and not as a fresh start.
        if (!fs::exists(path, ec) && !ec) {
            engine::Log::Warning("SaveStorage: no " + Describe(identifier, path) +
                                 "; using the default");
            return std::nullopt;
        }
        save::TextResult file = save::ReadWholeFile(path);
        if (!file.Ok()) {
            ReportUnreadable(identifier, file.error);
            return std::nullopt;
        }
        save::TextResult json =
            save::DecodeRecordFile(file.text, encrypt, CurrentSettings().passphrase);
        if (!json.Ok()) {
            ReportUnreadable(identifier, json.error);
            return std::nullopt;
        }
        // A member of a local is not moved by itself on return; without std::move the whole text
        // would be copied.
        return std::move(json.text);
    } catch (const std::exception& e) {
        ReportUnreadable(identifier, e.what());
        return std::nullopt;
    }
}

std::optional<save::Json> SaveStorage::LoadJson(std::string_view identifier, bool encrypt) {
    const auto text = LoadText(identifier, encrypt);
    if (!text) return std::nullopt;
    try {
        // With exceptions turned off, malformed text gives a discarded value. The catch below is
        // for other failures, such as running out of memory.
        save::Json parsed = save::Json::parse(*text, nullptr, false);
        if (parsed.is_discarded()) {
            ReportUnreadable(identifier,
                             text->empty() ? "the record is empty" : "the text is not valid JSON");
            return std::nullopt;
        }
        return parsed;
    } catch (const std::exception& e) {
        ReportUnreadable(identifier, e.what());
        return std::nullopt;
    }
}

// Returns text to append to a log message, either empty or starting with "; ". Its other result is
// the protected set: afterwards the identifier is in it only if a needed copy could not be made.
std::string SaveStorage::KeepDamagedCopy(std::string_view identifier) {
    const fs::path path = PathOf(identifier);
    // Removed up front so that every successful or needless exit leaves the record replaceable;
    // only `fail` puts it back. Erasing by string_view would need C++23, hence the string.
    Protected().erase(std::string(identifier));
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Nothing there, or a folder or a pipe: no record bytes to keep. A path we cannot even
    // inspect may hold some, so it is protected.
    if (status.type() == fs::file_type::not_found) return {};
    // A missing file may also set `ec`, so that case has to be settled before an error is taken as
    // "cannot inspect".
    if (!ec && !fs::is_regular_file(status)) return {};
    auto fail = [&](const std::string& why) {
        Protected().emplace(identifier);
        return "; no copy could be made (" + why + "), so it will not be replaced";
    };
    if (ec) return fail(ec.message());

    // Copies are numbered from 1 without gaps, so counting up to the first free number finds the
    // newest: with copies 1 and 2 present, `last` becomes 2.
    int last = 0;
    while (last < kDamagedCopies && fs::exists(DamagedPath(path, last + 1), ec)) ++last;
    if (last > 0) {
        // The same damage seen again (each start reads it) needs no second copy.
        const save::TextResult now = save::ReadWholeFile(path);
        // Only the newest copy is compared. If either file cannot be read, the two count as
        // different and a new copy is made.
        const save::TextResult previous = save::ReadWholeFile(DamagedPath(path, last));
        if (now.Ok() && previous.Ok() && previous.text == now.text) {
            return "; a copy is kept as " + DamagedPath(path, last).string();
        }
    }
    if (last == kDamagedCopies) {
        // Room for the newest: the oldest goes, the others move down one number.
        fs::remove(DamagedPath(path, 1), ec);
        // Runs upwards so that each target name is already free: 2 goes to 1, then 3 to 2.
        // Downwards, 3 would replace 2 before that one had moved.
        for (int n = 2; n <= kDamagedCopies; ++n)
            fs::rename(DamagedPath(path, n), DamagedPath(path, n - 1), ec);
        // One number is free again, so the new copy below takes number kDamagedCopies.
        last = kDamagedCopies - 1;
    }
    std::string error;
    const fs::path copy = DamagedPath(path, last + 1);
    if (!save::CopyFileAtomic(path, copy, error)) return fail(error);
    return "; a copy is kept as " + copy.string();
}

namespace {
// Records stored beside this one under "<identifier>_<suffix>" (a game's board beside its
// progress): the owner may start over when its progress is damaged and write over them.
std::vector<std::string> CompanionsOf(std::string_view identifier, const fs::path& folder) {
    // The names are gathered before any copying, because the copies appear in this same folder.
    // For "GameData@Zentak" the list can hold "GameData@Zentak_BlocksData" and
    // "GameData@Zentak_SentHighscores", but not their ".damaged." copies.
    std::vector<std::string> names;
    std::error_code ec;
    const std::string prefix = std::string(identifier) + "_";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.starts_with(prefix) && name.find(".damaged.") == std::string::npos &&
            !save::IsTemporaryName(name) && it->is_regular_file(typeError))
            names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting keeps the log message the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// Companions may be perfectly readable, yet they get the same treatment: one whose copy fails
// becomes protected too, and saving over it is refused.
void SaveStorage::ReportUnreadable(std::string_view identifier, std::string_view why) {
    const fs::path path = PathOf(identifier);
    std::string aside = KeepDamagedCopy(identifier);
    for (const std::string& companion : CompanionsOf(identifier, path.parent_path()))
        aside += "; its companion '" + companion + "' is kept too" + KeepDamagedCopy(companion);
    engine::Log::Error("SaveStorage: cannot read " + Describe(identifier, path) + ": " +
                       std::string(why) + "; using the default" + aside);
}

// Meant for after a read that succeeded but left elements out; with nothing skipped it neither
// logs nor copies.
void SaveStorage::ReportSkipped(std::string_view identifier, const save::ReadContext& ctx) {
    if (ctx.Skipped().empty()) return;
    // One line per dropped element would flood the log for a file of thousands.
    constexpr size_t kListed = 5;
    const auto& skipped = ctx.Skipped();
    std::string list;
    // With seven skipped elements, five are listed and the line ends in "and 2 more".
    for (size_t i = 0; i < skipped.size() && i < kListed; ++i) list += (i ? "; " : "") + skipped[i];
    if (skipped.size() > kListed)
        list += "; and " + std::to_string(skipped.size() - kListed) + " more";
    // The next save writes the record without them: the file as it was is kept aside.
    const std::string aside = KeepDamagedCopy(identifier);
    engine::Log::Warning("SaveStorage: record '" + std::string(identifier) + "': dropped " +
                         std::to_string(skipped.size()) + " element(s) (" + list + ")" + aside);
}

// Only logs: no file is touched and protection does not change.
void SaveStorage::ReportUnstorable(std::string_view identifier, std::string_view why) {
    engine::Log::Error("SaveStorage: cannot save " + Describe(identifier, PathOf(identifier)) +
                       ": " + std::string(why) + "; the previous record is kept");
}

// An error while checking counts as not existing, since fs::exists then returns false.
bool SaveStorage::Exists(std::string_view identifier) {
    std::error_code ec;
    return fs::exists(PathOf(identifier), ec);
}

// Deleting a record that is not there succeeds, because fs::remove reports no error for it. Copies
// kept under ".damaged." names stay.
bool SaveStorage::Delete(std::string_view identifier) {
    const fs::path path = PathOf(identifier);
    if (IsProtected(identifier, "delete")) return false;
    std::error_code ec;
    fs::remove(path, ec);
    if (!ec) return true;
    engine::Log::Error("SaveStorage: cannot delete " + Describe(identifier, path) + ": " +
                       ec.message());
    return false;
}
