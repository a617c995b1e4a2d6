/*
 * Turns analytics calls into one-line JSON records and appends them to a local file. WriteEvent
 * and WriteUserProperty build a record with LineStart, flatten it with Dump and hand the text to
 * Append, which queues it until Start has run and passes it to WriteLine afterwards. WriteLine
 * flushes after each line and calls Rotate when the next line would pass the size limit. One
 * non-recursive mutex guards the stream, queue, clock and flags: Start, Append, Now and the
 * setters take it, while WriteLine and Rotate expect it to be held already.
 */
#include "engine/services/LocalAnalyticsService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/services/UtcTime.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

// JSON has no literal for NaN or infinity, so they are written as text. Call this for non-finite
// input only: a finite 2.0 would come out as "Infinity".
std::string NonFiniteText(double v) {
    return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
}

Json ToJson(const AnalyticsValue& value) {
    struct Visitor {
        Json operator()(double v) const {
            return std::isfinite(v) ? Json(v) : Json(NonFiniteText(v));
        }
        Json operator()(int32_t v) const { return Json(v); }
        Json operator()(int64_t v) const { return Json(v); }
        Json operator()(bool v) const { return Json(v); }
        // Through its shortest text so 0.1f is written as 0.1, not as the widened double.
        Json operator()(float v) const {
            if (!std::isfinite(v)) return Json(NonFiniteText(v));
            // 0.1f becomes the text "0.1" and then the double 0.1, where direct widening would
            // print 0.10000000149011612. If the text does not parse, 0.0 is written.
            return Json(ParseDouble(FormatShortest(v)).value_or(0.0));
        }
        Json operator()(const std::string& v) const { return Json(v); }
    };
    return std::visit(Visitor{}, value);
}

// The ordered JSON type keeps keys in insertion order, so the order of these assignments is the
// order in the file.
Json LineStart(std::string_view kind, std::string_view name,
               std::chrono::system_clock::time_point moment) {
    Json line = Json::object();
    line["time"] = FormatUtcIso(moment);
    line["kind"] = kind;
    line["name"] = name;
    // Every line says which build sent it, so a report can split by release.
    line["app_version"] = Application::Version();
    return line;
}

// An indent of -1 puts no line breaks between fields, and breaks inside strings are escaped, so
// one record is exactly one line of the file.
std::string Dump(const Json& line) {
    // Invalid UTF-8 in a name must not throw out of a logging call.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// "2026-12-25T160000Z": sorts as text in time order and is safe in every file system.
std::string FileStamp(std::chrono::system_clock::time_point moment) {
    const UtcDateTime t = ToUtc(moment);
    // RotatedKey relies on this layout: with a four-digit year the stamp has 18 characters, with
    // 'T' at index 10 and 'Z' at index 17. Change both together.
    return ZeroPadded(t.year, 4) + "-" + ZeroPadded(t.month, 2) + "-" + ZeroPadded(t.day, 2) + "T" +
           ZeroPadded(t.hour, 2) + ZeroPadded(t.minute, 2) + ZeroPadded(t.second, 2) + "Z";
}

// The stamp and the number of a set-aside file of `stem`; nothing for other files.
std::optional<std::pair<std::string, long>> RotatedKey(const std::string& fileName,
                                                       const std::string& stem,
                                                       const std::string& extension) {
    const std::string prefix = stem + "-";
    if (!fileName.starts_with(prefix) || !fileName.ends_with(extension)) return std::nullopt;
    // For stem "analytics", the name "analytics-2026-12-25T160000Z-2.jsonl" leaves
    // "2026-12-25T160000Z-2" here: 18 characters of stamp, a dash at index 18 and the number 2
    // from index 19. Without a number n stays 0.
    const std::string middle =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size());
    constexpr size_t kStampLength = 18;  // 2026-12-25T160000Z
    if (middle.size() < kStampLength || middle[10] != 'T' || middle[17] != 'Z') return std::nullopt;
    long n = 0;
    if (middle.size() > kStampLength) {
        if (middle[kStampLength] != '-' || middle.size() == kStampLength + 1) return std::nullopt;
        const auto number = ParseInt(middle.substr(kStampLength + 1));
        // RotatedName writes a number only when it is above 0, so a "-0" suffix is not one of its
        // names.
        if (!number || *number <= 0) return std::nullopt;
        n = static_cast<long>(*number);
    }
    return std::pair{middle.substr(0, kStampLength), n};
}

using RotatedFile = std::tuple<std::string, long, std::filesystem::path>;

std::vector<RotatedFile> RotatedFiles(const std::filesystem::path& file) {
    std::vector<RotatedFile> found;
    const auto folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string stem = file.stem().string(), extension = file.extension().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (auto key = RotatedKey(it->path().filename().string(), stem, extension))
            found.emplace_back(key->first, key->second, it->path());
    }
    // Tuples compare by stamp, then by number, then by path. Comparing the number as an integer
    // puts "-2" before "-10", which plain text order would reverse, and the unnumbered file comes
    // first as 0.
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace

std::filesystem::path LocalAnalyticsService::RotatedName(
    const std::filesystem::path& file, std::chrono::system_clock::time_point moment, int n) {
    std::string name = file.stem().string();
    name.append("-").append(FileStamp(moment));
    if (n > 0) name.append("-").append(FormatInt(n));
    name.append(file.extension().string());
    return file.parent_path() / name;
}

std::vector<std::filesystem::path> LocalAnalyticsService::LogFiles(
    const std::filesystem::path& file) {
    std::vector<std::filesystem::path> files;
    for (auto& [stamp, n, path] : RotatedFiles(file)) files.push_back(path);
    // The error code overload makes a missing file a plain false instead of an exception.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) files.push_back(file);
    return files;
}

LocalAnalyticsService& LocalAnalyticsService::Instance() {
    static LocalAnalyticsService instance;
    return instance;
}

void LocalAnalyticsService::Start(const AnalyticsSettings& settings) {
    std::lock_guard lock(_mutex);
    if (_out.is_open()) _out.close();
    _settings = settings;
    _started = true;
    _writeErrorLogged = false;
    std::error_code ec;
    // A failure to create the folder is not checked here, because opening the file then fails as
    // well and is reported below.
    if (settings.file.has_parent_path())
        std::filesystem::create_directories(settings.file.parent_path(), ec);
    _out.open(settings.file, std::ios::binary | std::ios::app);
    // Rotation counts from the size already on disk, so a file continued from an earlier run still
    // respects the limit.
    const auto size = std::filesystem::file_size(settings.file, ec);
    _fileBytes = ec ? 0 : size;
    if (!_out) {
        Log::Error("analytics: cannot open " + settings.file.string() + "; events are dropped");
        _writeErrorLogged = true;
    }
    // _started is already true even if the open failed. In that case WriteLine drops the queued
    // lines, and later ones are not queued again.
    auto queued = std::move(_queue);
    _queue.clear();
    for (const auto& line : queued) WriteLine(line);
}

// Switching off discards lines still waiting for Start, but leaves those already written in the
// file. Switching on again does not bring the discarded ones back.
void LocalAnalyticsService::SetCollectionEnabled(bool enabled) {
    std::lock_guard lock(_mutex);
    _enabled = enabled;
    if (!enabled) _queue.clear();
}

size_t LocalAnalyticsService::QueuedLines() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

// Affects later records and rotation stamps only, since queued lines already contain their time.
void LocalAnalyticsService::SetClock(AnalyticsClock clock) {
    std::lock_guard lock(_mutex);
    _clock = std::move(clock);
}

// The clock runs while the mutex is held, so it must not call back into this service, or it would
// deadlock.
std::chrono::system_clock::time_point LocalAnalyticsService::Now() const {
    std::lock_guard lock(_mutex);
    return _clock ? _clock() : std::chrono::system_clock::now();
}

void LocalAnalyticsService::WriteEvent(std::string_view name,
                                       const AnalyticsParameters& parameters) {
    // Now releases the mutex before Append takes it again. Holding it across both calls would
    // deadlock.
    Json line = LineStart("event", name, Now());
    // The JSON value alone cannot tell a 32-bit integer from a 64-bit one, or a NaN from the text
    // "NaN", so the type goes beside each value.
    Json list = Json::array();
    for (const auto& [key, value] : parameters)
        list.push_back(Json{{"name", key}, {"type", TypeName(value)}, {"value", ToJson(value)}});
    line["parameters"] = std::move(list);
    Append(Dump(line));
}

void LocalAnalyticsService::WriteUserProperty(std::string_view name,
                                              const std::optional<std::string>& value) {
    Json line = LineStart("user_property", name, Now());
    // JSON null keeps "no value" distinct from an empty text.
    line["value"] = value ? Json(*value) : Json(nullptr);
    Append(Dump(line));
}

void LocalAnalyticsService::Append(std::string line) {
    std::lock_guard lock(_mutex);
    if (!_enabled) return;
    if (_started) {
        WriteLine(line);
        return;
    }
    // The queue keeps the earliest lines and drops the newest once full. The warning comes once
    // per service object, as _overflowLogged is not reset.
    if (_queue.size() < kMaxQueuedLines) {
        _queue.push_back(std::move(line));
    } else if (!_overflowLogged) {
        _overflowLogged = true;
        Log::Warning("analytics: service not started; dropping calls beyond the first " +
                     FormatInt(static_cast<int64_t>(kMaxQueuedLines)));
    }
}

void LocalAnalyticsService::WriteLine(const std::string& line) {
    if (_settings.echoToLog) Log::Info("analytics: " + line);
    if (!_out.is_open()) return;
    // The extra 1 is the line break. With a limit of 100 and 60 bytes in the file, a 39-byte line
    // still fits (100), while a 40-byte line rotates first (101). Requiring _fileBytes > 0 lets a
    // line larger than the limit go into an empty file instead of setting aside an empty one.
    if (_settings.maxFileBytes > 0 && _fileBytes > 0 &&
        _fileBytes + line.size() + 1 > _settings.maxFileBytes)
        Rotate();
    // Rotate closes the stream and may fail to reopen it, so the check is repeated.
    if (!_out.is_open()) return;
    _out << line << '\n';
    // Flushing hands each line to the system at once, so a crash of the process does not lose
    // buffered lines.
    _out.flush();
    _fileBytes += line.size() + 1;
    if (!_out && !_writeErrorLogged) {
        _writeErrorLogged = true;
        Log::Error("analytics: writing " + _settings.file.string() +
                   " failed; later events may be lost");
    }
}

void LocalAnalyticsService::Rotate() {
    _out.close();
    // Now() would lock the mutex the caller already holds, so the clock is read directly.
    const auto moment = _clock ? _clock() : std::chrono::system_clock::now();
    // Two rotations within one second (or one simulated second) get numbers.
    std::filesystem::path target;
    std::error_code ec;
    // Looks for the first free name, because a POSIX rename silently replaces an existing target
    // and would destroy an earlier set-aside file.
    for (int n = 0;; ++n) {
        target = RotatedName(_settings.file, moment, n);
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::filesystem::rename(_settings.file, target, ec);
    if (ec) {
        // Keep appending to the one file rather than lose lines.
        Log::Warning("analytics: cannot set aside " + _settings.file.string() + ": " +
                     ec.message());
    } else {
        auto rotated = RotatedFiles(_settings.file);
        const size_t keep = static_cast<size_t>(std::max(_settings.keptFiles, 0));
        // The list runs oldest first, so removal starts at the front: with 7 files and 5 to keep,
        // indexes 0 and 1 go. Adding keep to i avoids the unsigned underflow of rotated.size() -
        // keep when there are fewer files. A negative keptFiles counts as 0 and removes them all.
        for (size_t i = 0; i + keep < rotated.size(); ++i)
            std::filesystem::remove(std::get<2>(rotated[i]), ec);
    }
    _fileBytes = 0;  // on a failed rename, try again one full file later
    _out.open(_settings.file, std::ios::binary | std::ios::app);
    if (!_out && !_writeErrorLogged) {
        _writeErrorLogged = true;
        Log::Error("analytics: cannot reopen " + _settings.file.string() +
                   "; later events are dropped");
    }
}

}  // namespace engine
