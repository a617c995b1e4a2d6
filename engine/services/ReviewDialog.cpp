/*
 * Runs a review in two steps: a request issues a flow id, and a launch spends that id and shows
 * the dialog through the installed presenter. Settings and presenter are shared by the whole
 * process, and settings can make either step fail on purpose. Operations are completed from
 * MainThreadQueue, so a caller gets its operation back before it is done.
 */
#include "engine/services/ReviewDialog.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {
namespace {
ReviewSettings& Current() {
    static ReviewSettings settings;
    return settings;
}
ReviewManager::Presenter& CurrentPresenter() {
    static ReviewManager::Presenter presenter;
    return presenter;
}
// Counts from 1, which leaves 0 free to mean that no flow is issued.
uint64_t NextFlowId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

ReviewSettings ReviewSettings::FromConfig(const AppConfig& config) {
    ReviewSettings s;
    const auto value = config.Get(kReviewFailsKey, kReviewFailsEnv);
    if (!value) return s;
    if (*value == "request" || *value == "true" || *value == "1")
        s.failure = Failure::Request;
    else if (*value == "launch")
        s.failure = Failure::Launch;
    else if (!value->empty() && *value != "false" && *value != "0")
        Log::Warning("settings: '" + std::string(kReviewFailsKey) + "' = '" + *value +
                     "' is not request, launch or false; the review runs");
    return s;
}

void ReviewManager::Configure(const ReviewSettings& settings) {
    Current() = settings;
}

const ReviewSettings& ReviewManager::Settings() {
    return Current();
}

void ReviewManager::SetPresenter(Presenter presenter) {
    CurrentPresenter() = std::move(presenter);
}

bool ReviewManager::HasPresenter() {
    return static_cast<bool>(CurrentPresenter());
}

std::shared_ptr<const ReviewManager::RequestOperation> ReviewManager::RequestReviewFlow() {
    auto op = std::make_shared<RequestOperation>();
    if (Current().failure == ReviewSettings::Failure::Request) {
        MainThreadQueue::Post([op] { op->Complete(ReviewError::RequestFailed); });
        return op;
    }
    const uint64_t id = NextFlowId();
    // Only the newest id is remembered, so a second request makes the first one's info useless.
    _issued = id;
    MainThreadQueue::Post([op, id] { op->Complete(ReviewError::None, ReviewFlowInfo{id}); });
    return op;
}

std::shared_ptr<const ReviewManager::LaunchOperation> ReviewManager::LaunchReviewFlow(
    const ReviewFlowInfo& info) {
    auto op = std::make_shared<LaunchOperation>();
    const bool known = info.id != 0 && info.id == _issued;
    // Cleared whatever the outcome, so an id works once and a wrong one also voids the pending
    // flow: after requests 1 and 2, launching 1 fails, and so does launching 2 afterwards.
    _issued = 0;
    if (!known || Current().failure == ReviewSettings::Failure::Launch) {
        MainThreadQueue::Post([op] { op->Complete(ReviewError::LaunchFailed); });
        return op;
    }
    const Presenter& presenter = CurrentPresenter();
    if (!presenter) {
        // With nobody to show a dialog the launch still succeeds, without a star count.
        MainThreadQueue::Post([op] { op->Complete(ReviewError::None); });
        return op;
    }
    // The dialog may be closed inside the presenter call; the answer still waits for a drain.
    presenter([op](int stars) {
        MainThreadQueue::Post([op, stars] {
            // The presenter may answer more than once; the first answer to be drained counts.
            if (!op->IsDone()) op->Complete(ReviewError::None, {stars});
        });
    });
    return op;
}

}  // namespace engine
