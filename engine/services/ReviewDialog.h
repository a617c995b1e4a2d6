#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AppConfig.h"

namespace engine {

// Settings key (settings.json; also from the environment): "request" or "true" makes the
// request for a review flow fail, "launch" makes the launch fail; anything else, or no
// value, lets the review run.
inline constexpr std::string_view kReviewFailsKey = "review_dialog_fails";
inline constexpr const char* kReviewFailsEnv = "ZENTAK_REVIEW_FAILS";

struct ReviewSettings {
    enum class Failure { None, Request, Launch };
    Failure failure = Failure::None;

    static ReviewSettings FromConfig(const AppConfig& config);
};

enum class ReviewError { None, RequestFailed, LaunchFailed };

// What a launch needs: handed out by a successful request, used once.
struct ReviewFlowInfo {
    uint64_t id = 0;
};

// An asynchronous call of the review dialog. It completes on a later drain of the main
// thread's queue, never inside the call that started it.
template <class Result>
class ReviewOperation {
public:
    bool IsDone() const { return _done; }
    ReviewError Error() const { return _error; }
    const Result& GetResult() const { return _result; }

    void Complete(ReviewError error, Result result = {}) {
        _error = error;
        _result = result;
        _done = true;
    }

private:
    bool _done = false;
    ReviewError _error = ReviewError::None;
    Result _result{};
};

struct ReviewLaunchResult {
    int stars = 0;  // 1..5 as chosen in the dialog; 0 when it was closed without
};

// The local stand-in of the store's in-app review: a request hands out a flow, a launch
// shows the rating dialog through the presenter the game installs (its own look, with
// stars) and completes when the player closes it. Without a presenter (headless) a launch
// completes with no stars. Main thread only.
class ReviewManager {
public:
    using RequestOperation = ReviewOperation<ReviewFlowInfo>;
    using LaunchOperation = ReviewOperation<ReviewLaunchResult>;
    // Shows the dialog and calls `done` with the stars (0 = closed) when it is over.
    using Presenter = std::function<void(std::function<void(int stars)> done)>;

    static void Configure(const ReviewSettings& settings);
    static const ReviewSettings& Settings();
    static void SetPresenter(Presenter presenter);
    static bool HasPresenter();

    std::shared_ptr<const RequestOperation> RequestReviewFlow();
    // A flow that was not handed out by a request of this manager, or one already used,
    // fails the launch.
    std::shared_ptr<const LaunchOperation> LaunchReviewFlow(const ReviewFlowInfo& info);

private:
    uint64_t _issued = 0;  // the flow handed out last and not yet launched
};

}  // namespace engine
