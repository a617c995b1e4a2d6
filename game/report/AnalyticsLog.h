#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the local analytics log: one JSON object a line, in the shape the local
// analytics service writes. A damaged line is counted by reason and skipped.
namespace report {

struct LogParameter {
    std::string name;
    std::string text;              // strings as they are, numbers and bools as written
    std::optional<double> number;  // set for numbers
};

struct LogLine {
    enum class Kind { Event, UserProperty };
    int64_t timeMs = 0;  // milliseconds since 1970-01-01T00:00:00Z
    Kind kind = Kind::Event;
    std::string name;
    std::string appVersion;
    std::vector<LogParameter> parameters;  // events
    std::optional<std::string> value;      // user properties; empty for a cleared one

    const LogParameter* Parameter(std::string_view parameterName) const;
};

enum class LineFault { NotJson, UnknownKind, WrongTypes };
inline constexpr int kLineFaultCount = 3;
std::string_view FaultText(LineFault fault);

struct ParsedLine {
    std::optional<LogLine> line;
    LineFault fault = LineFault::NotJson;  // when `line` is empty
};
ParsedLine ParseLogLine(std::string_view text);

// "2026-01-01T00:00:00Z" with optional ".mmm" fraction; a plain "2026-01-01" is midnight.
std::optional<int64_t> ParseUtcMs(std::string_view text);
// "2026-01-01T00:01:15Z" (seconds) and "2026-01-01".
std::string FormatUtcMs(int64_t ms);
std::string FormatUtcDay(int64_t ms);
int64_t DayOf(int64_t ms);  // whole days since 1970-01-01

struct ReadSummary {
    std::vector<std::filesystem::path> files;  // read, oldest first
    std::vector<std::string> unreadable;       // files that could not be opened
    int64_t lines = 0;                         // good lines handed on
    int64_t faults[kLineFaultCount] = {};
    int64_t Damaged() const { return faults[0] + faults[1] + faults[2]; }
};

// Streams every good line of the log `file` and its set-aside files in time order to
// `take`, one line in memory at a time.
ReadSummary ReadLog(const std::filesystem::path& file,
                    const std::function<void(const LogLine&)>& take);

}  // namespace report
