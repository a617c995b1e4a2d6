#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The app's logger. The switch drops info and warning lines (the shipped game turns it
// off); errors always reach stderr so a failed save is never silent.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void SetEnabled(bool enabled);
    static bool Enabled();
};

// Records every line written while it lives (also lines the switch drops); for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    // Number of lines at `level` or above whose text contains `needle`.
    int Count(std::string_view needle, LogLevel atLeast = LogLevel::Info) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<Line> _lines;
    LogCapture* _previous = nullptr;
};

}  // namespace engine
