/*
 * Turns the text lines of a local analytics log into typed records and hands them, one at a time,
 * to a callback. ReadLog goes through the log files and gives each non-blank line to ParseLogLine,
 * which checks the JSON field by field with the help of ReadParameters and ParseUtcMs. A line that
 * fails a check yields a LineFault, which ReadLog uses as an index into its counters, so one
 * damaged line does not stop the rest. The UTC functions convert between text, milliseconds since
 * 1970 and day numbers.
 */
#include "game/report/AnalyticsLog.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/UtcTime.h"

namespace report {
namespace {
using Json = nlohmann::json;

// Reads exactly `count` decimal digits; a sign or a space fails. Text that ends too early also
// fails, so a value returned here proves that the text reaches at least to `at + count`.
std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// Integers keep their JSON digits. Other numbers get the shortest text that reads back as the same
// double, so 0.1 gives "0.1"; such a text fits the 32-byte buffer.
std::string NumberText(const Json& v) {
    if (v.is_number_integer()) return v.dump();
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v.get<double>()).ptr;
    return std::string(buffer, end);
}

// Stops at the first bad entry and may leave earlier ones in `out`, so the caller must drop the
// whole line on false. A null, object or array as a value counts as bad.
bool ReadParameters(const Json& list, std::vector<LogParameter>& out) {
    if (!list.is_array()) return false;
    for (const Json& p : list) {
        if (!p.is_object()) return false;
        const auto name = p.find("name");
        const auto value = p.find("value");
        if (name == p.end() || !name->is_string() || value == p.end()) return false;
        LogParameter parameter;
        parameter.name = name->get<std::string>();
        if (value->is_string()) {
            parameter.text = value->get<std::string>();
        } else if (value->is_number()) {
            parameter.number = value->get<double>();
            parameter.text = NumberText(*value);
        } else if (value->is_boolean()) {
            parameter.text = value->get<bool>() ? "True" : "False";
        } else {
            return false;
        }
        out.push_back(std::move(parameter));
    }
    return true;
}
}  // namespace

// With duplicate names the first one wins. The pointer leads into this line's own vector and dies
// with it.
const LogParameter* LogLine::Parameter(std::string_view parameterName) const {
    for (const auto& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

std::string_view FaultText(LineFault fault) {
    switch (fault) {
        case LineFault::NotJson:
            return "not a JSON object";
        case LineFault::UnknownKind:
            return "unknown kind";
        case LineFault::WrongTypes:
            return "missing or wrongly typed fields";
    }
    return "damaged";
}

std::optional<int64_t> ParseUtcMs(std::string_view t) {
    const auto year = Digits(t, 0, 4), month = Digits(t, 5, 2), day = Digits(t, 8, 2);
    // The day's digits end at index 10, so once they are read, t[4] and t[7] exist.
    if (!year || !month || !day || t[4] != '-' || t[7] != '-') return std::nullopt;
    int hour = 0, minute = 0, second = 0, milli = 0;
    if (t.size() > 10) {
        const auto h = Digits(t, 11, 2), m = Digits(t, 14, 2), s = Digits(t, 17, 2);
        if (t[10] != 'T' || !h || !m || !s || t[13] != ':' || t[16] != ':') return std::nullopt;
        hour = *h, minute = *m, second = *s;
        size_t at = 19;
        if (at < t.size() && t[at] == '.') {
            const auto ms = Digits(t, at + 1, 3);
            if (!ms) return std::nullopt;
            milli = *ms;
            at += 4;
        }
        // The Z must be the last character. In "2026-01-01T00:01:15.250Z" the fraction moves `at`
        // from 19 to 23, and the size is 24.
        if (at + 1 != t.size() || t[at] != 'Z') return std::nullopt;
    } else if (t.size() != 10) {
        return std::nullopt;
    }
    // Second 60 is let through for leap seconds; the sum below carries it into the next minute.
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    // 2026-01-01 is day 20454, so "2026-01-01T00:01:15Z" gives (20454 * 1440 + 1) * 60000 + 15000.
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + milli;
}

// Rounds down for times before 1970 too, where plain division would round towards zero: -1 gives
// day -1, not day 0.
int64_t DayOf(int64_t ms) {
    return ms >= 0 ? ms / 86'400'000 : -((-ms + 86'399'999) / 86'400'000);
}

std::string FormatUtcMs(int64_t ms) {
    const auto t =
        engine::ToUtc(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
    using engine::ZeroPadded;
    return ZeroPadded(t.year, 4) + "-" + ZeroPadded(t.month, 2) + "-" + ZeroPadded(t.day, 2) + " " +
           ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2);
}

std::string FormatUtcDay(int64_t ms) {
    return FormatUtcMs(ms).substr(0, 10);
}

// The fault is set ahead of each group of checks, so every early return carries the right reason.
// It keeps its last value on success as well, so callers must test `line` first.
ParsedLine ParseLogLine(std::string_view text) {
    ParsedLine result;
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return result;
    const auto kind = j.find("kind");
    result.fault = LineFault::UnknownKind;
    if (kind == j.end() || !kind->is_string()) return result;
    LogLine line;
    if (*kind == "event") {
        line.kind = LogLine::Kind::Event;
    } else if (*kind == "user_property") {
        line.kind = LogLine::Kind::UserProperty;
    } else {
        return result;
    }
    result.fault = LineFault::WrongTypes;
    const auto time = j.find("time"), name = j.find("name"), version = j.find("app_version");
    if (time == j.end() || !time->is_string() || name == j.end() || !name->is_string())
        return result;
    const auto ms = ParseUtcMs(time->get_ref<const std::string&>());
    if (!ms) return result;
    line.timeMs = *ms;
    line.name = name->get<std::string>();
    if (version != j.end()) {
        if (!version->is_string()) return result;
        line.appVersion = version->get<std::string>();
    }
    if (line.kind == LogLine::Kind::Event) {
        const auto parameters = j.find("parameters");
        if (parameters != j.end() && !ReadParameters(*parameters, line.parameters)) return result;
    } else {
        const auto value = j.find("value");
        // The value must be present, but null is allowed: it leaves `line.value` empty, which
        // marks a cleared property.
        if (value == j.end() || !(value->is_string() || value->is_null())) return result;
        if (value->is_string()) line.value = value->get<std::string>();
    }
    result.line = std::move(line);
    return result;
}

ReadSummary ReadLog(const std::filesystem::path& file,
                    const std::function<void(const LogLine&)>& take) {
    ReadSummary summary;
    for (const auto& path : engine::LocalAnalyticsService::LogFiles(file)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            summary.unreadable.push_back(path.string());
            continue;
        }
        summary.files.push_back(path);
        for (std::string text; std::getline(in, text);) {
            // Binary mode leaves the carriage return of a Windows line ending in the text.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (text.find_first_not_of(" \t") == std::string::npos) continue;
            ParsedLine parsed = ParseLogLine(text);
            if (!parsed.line) {
                ++summary.faults[static_cast<int>(parsed.fault)];
                continue;
            }
            ++summary.lines;
            // The record lives only for this call, so `take` must copy what it wants to keep.
            take(*parsed.line);
        }
    }
    return summary;
}

}  // namespace report
