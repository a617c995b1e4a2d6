#include "engine/services/LocalAnalyticsService.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/services/UtcTime.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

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
            return Json(ParseDouble(FormatShortest(v)).value_or(0.0));
        }
        Json operator()(const std::string& v) const { return Json(v); }
    };
    return std::visit(Visitor{}, value);
}

Json LineStart(std::string_view kind, std::string_view name) {
    Json line = Json::object();
    line["time"] = FormatUtcIso(std::chrono::system_clock::now());
    line["kind"] = kind;
    line["name"] = name;
    // Every line says which build sent it, so a report can split by release.
    line["app_version"] = Application::Version();
    return line;
}

std::string Dump(const Json& line) {
    // Invalid UTF-8 in a name must not throw out of a logging call.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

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
    if (settings.file.has_parent_path())
        std::filesystem::create_directories(settings.file.parent_path(), ec);
    _out.open(settings.file, std::ios::binary | std::ios::app);
    if (!_out) {
        Log::Error("analytics: cannot open " + settings.file.string() + "; events are dropped");
        _writeErrorLogged = true;
    }
    auto queued = std::move(_queue);
    _queue.clear();
    for (const auto& line : queued) WriteLine(line);
}

void LocalAnalyticsService::SetCollectionEnabled(bool enabled) {
    std::lock_guard lock(_mutex);
    _enabled = enabled;
    if (!enabled) _queue.clear();
}

size_t LocalAnalyticsService::QueuedLines() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

void LocalAnalyticsService::WriteEvent(std::string_view name,
                                       const AnalyticsParameters& parameters) {
    Json line = LineStart("event", name);
    Json list = Json::array();
    for (const auto& [key, value] : parameters)
        list.push_back(Json{{"name", key}, {"type", TypeName(value)}, {"value", ToJson(value)}});
    line["parameters"] = std::move(list);
    Append(Dump(line));
}

void LocalAnalyticsService::WriteUserProperty(std::string_view name,
                                              const std::optional<std::string>& value) {
    Json line = LineStart("user_property", name);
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
    _out << line << '\n';
    _out.flush();
    if (!_out && !_writeErrorLogged) {
        _writeErrorLogged = true;
        Log::Error("analytics: writing " + _settings.file.string() +
                   " failed; later events may be lost");
    }
}

}  // namespace engine
