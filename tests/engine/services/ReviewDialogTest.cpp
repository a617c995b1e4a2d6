/*
 * Exercises the review flow as a two-step exchange: a request yields a flow, and launching that
 * flow yields the stars given. Results arrive through MainThreadQueue, so each test makes a call,
 * checks that nothing is done yet where timing matters, drains the queue and then reads the
 * result. The failure setting and the presenter are set through static calls on ReviewManager and
 * outlive a single manager, which is why the fixture resets them. The settings tests cover how the
 * config text selects a failure.
 */
#include "engine/services/ReviewDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

using namespace engine;

namespace {

struct SettingsCase {
    const char* name;
    const char* value;  // null: the key is not set
    ReviewSettings::Failure failure;
    int warnings;
};
const SettingsCase kSettings[] = {
    // name         "review_dialog_fails"   failure                         warnings
    {"Unset", nullptr, ReviewSettings::Failure::None, 0},
    {"True", "true", ReviewSettings::Failure::Request, 0},
    {"Request", "request", ReviewSettings::Failure::Request, 0},
    {"Launch", "launch", ReviewSettings::Failure::Launch, 0},
    {"False", "false", ReviewSettings::Failure::None, 0},
    {"Garbage", "sometimes", ReviewSettings::Failure::None, 1},
};

class ReviewSettingsFromConfig : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ReviewSettingsFromConfig, ReadsTheFailureSetting) {
    AppConfig config;
    // A null value leaves the key out altogether, which differs from setting unknown text: the
    // first is silent, the second warns once.
    if (GetParam().value) config.Set(std::string(kReviewFailsKey), GetParam().value);
    // The capture must exist before FromConfig runs, because the warning is logged during that
    // call.
    LogCapture log;
    EXPECT_EQ(ReviewSettings::FromConfig(config).failure, GetParam().failure);
    EXPECT_EQ(log.Count("review_dialog_fails", LogLevel::Warning), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Values, ReviewSettingsFromConfig, ::testing::ValuesIn(kSettings),
                         [](const auto& p) { return std::string(p.param.name); });

// Gives each test a fresh manager and an empty queue. The destructor clears the failure setting
// and the presenter first and drains last, so neither a setting nor a queued answer reaches the
// next test.
class Review : public ::testing::Test {
protected:
    Review() { MainThreadQueue::Drain(); }
    ~Review() override {
        ReviewManager::Configure({});
        ReviewManager::SetPresenter(nullptr);
        MainThreadQueue::Drain();
    }
    static void Configure(ReviewSettings::Failure failure) {
        ReviewSettings s;
        s.failure = failure;
        ReviewManager::Configure(s);
    }
    ReviewManager manager;
};

TEST_F(Review, ARequestAndALaunchAnswerOnALaterDrainNeverInsideTheCall) {
    const auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request->IsDone());
    MainThreadQueue::Drain();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), ReviewError::None);
    // A granted flow carries a nonzero id.
    EXPECT_NE(request->GetResult().id, 0u);

    const auto launch = manager.LaunchReviewFlow(request->GetResult());
    EXPECT_FALSE(launch->IsDone());
    MainThreadQueue::Drain();
    ASSERT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), ReviewError::None);
    // With no presenter set, a launch still succeeds and reports 0 stars.
    EXPECT_EQ(launch->GetResult().stars, 0) << "no dialog was shown";
}

TEST_F(Review, TheDialogShowsThroughThePresenterAndItsAnswerWaitsForADrain) {
    std::function<void(int)> close;
    int shown = 0;
    ReviewManager::SetPresenter([&](std::function<void(int)> done) {
        ++shown;
        // Keeps the callback so the test can decide when the dialog closes.
        close = std::move(done);
    });
    const auto request = manager.RequestReviewFlow();
    MainThreadQueue::Drain();
    const auto launch = manager.LaunchReviewFlow(request->GetResult());
    // The presenter runs inside LaunchReviewFlow, before any drain; only the answer is deferred.
    EXPECT_EQ(shown, 1);
    MainThreadQueue::Drain();
    EXPECT_FALSE(launch->IsDone()) << "open until the player closes it";
    ASSERT_TRUE(close);
    // Closing only queues the answer: the launch stays open until the next drain, and then holds
    // 4, not the later 2.
    close(4);
    close(2);  // a second answer of the same dialog is ignored
    EXPECT_FALSE(launch->IsDone());
    MainThreadQueue::Drain();
    ASSERT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), ReviewError::None);
    EXPECT_EQ(launch->GetResult().stars, 4);
}

TEST_F(Review, FailuresAsSetAnswerWithTheirErrorLater) {
    Configure(ReviewSettings::Failure::Request);
    const auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request->IsDone());
    MainThreadQueue::Drain();
    EXPECT_EQ(request->Error(), ReviewError::RequestFailed);

    // The new setting applies to the same manager at once, so this request is granted and only the
    // launch fails.
    Configure(ReviewSettings::Failure::Launch);
    int shown = 0;
    ReviewManager::SetPresenter([&](std::function<void(int)>) { ++shown; });
    const auto granted = manager.RequestReviewFlow();
    MainThreadQueue::Drain();
    ASSERT_EQ(granted->Error(), ReviewError::None);
    const auto launch = manager.LaunchReviewFlow(granted->GetResult());
    MainThreadQueue::Drain();
    EXPECT_EQ(launch->Error(), ReviewError::LaunchFailed);
    // A launch set to fail never reaches the presenter.
    EXPECT_EQ(shown, 0);
}

TEST_F(Review, AFlowNotHandedOutOrUsedAlreadyFailsTheLaunch) {
    // No request handed out this id, so the launch fails, again through the queue.
    const auto stray = manager.LaunchReviewFlow({12345});
    MainThreadQueue::Drain();
    EXPECT_EQ(stray->Error(), ReviewError::LaunchFailed);

    const auto request = manager.RequestReviewFlow();
    MainThreadQueue::Drain();
    const auto first = manager.LaunchReviewFlow(request->GetResult());
    // The first launch uses up the flow at the call itself, so the second fails even though no
    // drain lies between them.
    const auto again = manager.LaunchReviewFlow(request->GetResult());
    MainThreadQueue::Drain();
    EXPECT_EQ(first->Error(), ReviewError::None);
    EXPECT_EQ(again->Error(), ReviewError::LaunchFailed);
}

}  // namespace
