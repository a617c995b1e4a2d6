/*
 * Sends log lines to the current capture, if there is one, and to stderr. Captures form a chain
 * through their previous pointers, and only the innermost one records.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
bool g_enabled = true;
LogCapture* g_capture = nullptr;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Recorded before the switch is checked, so a capture also sees lines that stderr does not
    // get.
    if (g_capture) g_capture->_lines.push_back({level, std::string(message)});
    if (!g_enabled && level != LogLevel::Error) return;
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()),
                 message.data());
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::SetEnabled(bool enabled) {
    g_enabled = enabled;
}
bool Log::Enabled() {
    return g_enabled;
}

LogCapture::LogCapture() : _previous(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    // Captures must end in reverse order of creation, or this would restore the wrong one.
    g_capture = _previous;
}

// Counts matching lines, not occurrences, and relies on LogLevel being declared in rising
// severity.
int LogCapture::Count(std::string_view needle, LogLevel atLeast) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.level >= atLeast && line.text.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
