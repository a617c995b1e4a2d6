/*
 * Shows the rating pop-ups and carries out the player's answer. The component registers itself as
 * the analytics manager's agent; an acceptance is reported, recorded as rated and then sent either
 * to the review dialog or to the store page. The routine handle decides between the two, so it
 * must stay set while a review runs and after one fails.
 */
#include "game/analytics/RateUsManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/analytics/AnalyticsCatalogue.h"
#include "game/analytics/StoreLink.h"

void RateUsManager::OnCreated() {
    // The first live instance stays the agent; a later one leaves before it could replace that
    // registration. Once the first is gone, a new one may register.
    if (RateUsManager* other = _agent.Get(); other && other != this) {
        engine::Log::Warning("RateUsManager: one is already registered; this one removes itself");
        GetWorld().Destroy(Owner());
        return;
    }
    _agent = this;
    AnalyticsManager::SetRateUsAgent(*this, *this);
}

void RateUsManager::SetPopUps(engine::SceneObject* rateUsPopUp, engine::SceneObject* thanksPopUp) {
    _rateUsPopUp = rateUsPopUp;
    _rateUsThanksPopUp = thanksPopUp;
}

void RateUsManager::ShowRateUsPopUp() {
    if (engine::SceneObject* popUp = _rateUsPopUp.Get(); popUp && !popUp->ActiveSelf())
        popUp->SetActive(true);
}

void RateUsManager::ShowRateUsThanksPopUp() {
    if (engine::SceneObject* popUp = _rateUsThanksPopUp.Get(); popUp && !popUp->ActiveSelf())
        popUp->SetActive(true);
}

void RateUsManager::RateUs() {
    AnalyticsCatalogue::RateUsLiked();
    AnalyticsCatalogue::UserRateUsIsLiked(true);
    // Marked as rated before the review's outcome is known, so a failed dialog does not bring the
    // offer back.
    if (AnalyticsManager* manager = AnalyticsManager::Instance()) manager->OnRatedUs();
    if (_requestReviewsJob) {
        GoToMarket();
        return;
    }
    StartRoutine(RequestReviews(), &_requestReviewsJob);
}

void RateUsManager::RateUsWithRating(int rating) {
    // The rating is only reported: 1 and 5 take the same path through RateUs.
    AnalyticsCatalogue::RateUsRating(rating);
    AnalyticsCatalogue::UserRateUsRating(rating);
    RateUs();
}

// Does not mark the player as rated, so the schedule offers again later.
void RateUsManager::Refuse() {
    AnalyticsCatalogue::RateUsDisliked();
    AnalyticsCatalogue::UserRateUsIsLiked(false);
}

void RateUsManager::OnClickRateUsLater() {
    AnalyticsCatalogue::RateUsLater();
}

void RateUsManager::GoToMarket() {
    const std::optional<std::string> address =
        StoreLink::Address(engine::Application::Identifier());
    if (!address) {
        engine::Log::Error(
            "RateUsManager: the app id is not letters, digits, '.' and '_'; no store page");
        return;
    }
    // A platform that cannot open it has logged so; the player was sent as far as we can.
    engine::Application::OpenURL(*address);
    ReviewWasLeft.Raise();
}

engine::Routine RateUsManager::RequestReviews() {
    _reviewManager = std::make_unique<engine::ReviewManager>();
    _request = _reviewManager->RequestReviewFlow();
    co_await engine::WaitUntil{[this] { return _request->IsDone(); }};
    const bool requested = _request->Error() == engine::ReviewError::None;
    // Taken out before the request is released, as the launch needs it.
    if (requested) _playReviewInfo = _request->GetResult();
    _request.reset();
    if (!requested) {
        engine::Log::Warning("RateUsManager: the review flow could not be requested");
        // The handle is not cleared on this path, so the next acceptance goes straight to the
        // store.
        GoToMarket();
        co_return;
    }
    _launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    co_await engine::WaitUntil{[this] { return _launch->IsDone(); }};
    _playReviewInfo.reset();
    const bool launched = _launch->Error() == engine::ReviewError::None;
    _launch.reset();
    if (!launched) {
        engine::Log::Warning("RateUsManager: the review flow could not be launched");
        GoToMarket();
        co_return;
    }
    ReviewWasLeft.Raise();
    // Reached only after a completed review; it frees the handle so that a later acceptance starts
    // a new dialog.
    _requestReviewsJob.Clear();
}
