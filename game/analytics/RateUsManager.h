#pragma once
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/services/ReviewDialog.h"
#include "game/analytics/AnalyticsManager.h"

namespace engine {
class SceneObject;
}

// The rate-us dialogue: the analytics manager's schedule offers it (ShowRateUsPopUp), the
// pop-ups' controls answer. Accepting marks the player rated and asks the review dialog;
// when that fails, or while a review is running or after one failed this run, the app's
// store page opens instead. Refusing and postponing are only reported. Main thread only.
class RateUsManager : public engine::Component, public IRateUsAgent {
public:
    static RateUsManager* Agent() { return _agent.Get(); }

    // Raised when the review dialog completed or the store page was opened.
    static inline engine::Event<> ReviewWasLeft;

    // The pop-ups it opens (scene objects, normally inactive).
    void SetPopUps(engine::SceneObject* rateUsPopUp, engine::SceneObject* thanksPopUp);

    void ShowRateUsPopUp() override;  // only when it is not open already
    void ShowRateUsThanksPopUp();     // only when it is not open already
    void RateUs();
    void RateUsWithRating(int rating);
    void Refuse();
    void OnClickRateUsLater();

    // Set while a review runs and after one failed (the next acceptance opens the store).
    engine::RoutineHandle RequestReviewsJob() const { return _requestReviewsJob; }
    bool HoldsReviewInfo() const { return _playReviewInfo.has_value(); }

protected:
    void OnCreated() override;

private:
    void GoToMarket();
    engine::Routine RequestReviews();

    static inline engine::Ref<RateUsManager> _agent;

    engine::Ref<engine::SceneObject> _rateUsPopUp;
    engine::Ref<engine::SceneObject> _rateUsThanksPopUp;
    std::unique_ptr<engine::ReviewManager> _reviewManager;
    std::optional<engine::ReviewFlowInfo> _playReviewInfo;
    // The review call being waited for (kept here, not in the routine's frame).
    std::shared_ptr<const engine::ReviewManager::RequestOperation> _request;
    std::shared_ptr<const engine::ReviewManager::LaunchOperation> _launch;
    engine::RoutineHandle _requestReviewsJob;
};
