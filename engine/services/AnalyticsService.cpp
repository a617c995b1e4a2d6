/*
 * Holds the default analytics service in one shared handle, which starts out on the local service
 * and which SetDefault swaps for another.
 */
#include "engine/services/AnalyticsService.h"

#include "engine/services/LocalAnalyticsService.h"

namespace engine {
namespace {
// An empty owner paired with the address gives a handle that is not null yet deletes nothing when
// its last copy goes.
std::shared_ptr<AnalyticsService> LocalAsShared() {
    // The local instance lives for the whole process; the handle does not own it.
    return std::shared_ptr<AnalyticsService>(std::shared_ptr<void>(),
                                             &LocalAnalyticsService::Instance());
}

std::shared_ptr<AnalyticsService>& Current() {
    static std::shared_ptr<AnalyticsService> current = LocalAsShared();
    return current;
}
}  // namespace

std::string_view TypeName(const AnalyticsValue& value) {
    // Indexed by the variant's position, so the names must keep the order of AnalyticsValue's
    // types.
    static constexpr std::string_view names[] = {"double", "int32", "int64",
                                                 "bool",   "float", "string"};
    return names[value.index()];
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                AnalyticsValue value) {
    AnalyticsParameters parameters;
    parameters.emplace_back(std::string(parameter), std::move(value));
    WriteEvent(name, parameters);
}

AnalyticsService& AnalyticsService::Default() {
    return *Current();
}

std::shared_ptr<AnalyticsService> AnalyticsService::SetDefault(
    std::shared_ptr<AnalyticsService> service) {
    // The old handle is moved out first, so the caller can keep it and install it again later.
    auto previous = std::move(Current());
    Current() = service ? std::move(service) : LocalAsShared();
    return previous;
}

}  // namespace engine
