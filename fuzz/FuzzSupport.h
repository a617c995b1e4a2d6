#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzzsupport {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Log lines of rejected input are expected by the million; they are kept in memory for
// one input and dropped, so the fuzzer's own output stays readable.
class QuietLog {
public:
    QuietLog() : _wasEnabled(engine::Log::Enabled()) { engine::Log::SetEnabled(false); }
    ~QuietLog() { engine::Log::SetEnabled(_wasEnabled); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    bool _wasEnabled;
    engine::LogCapture _capture;
};

}  // namespace fuzzsupport
