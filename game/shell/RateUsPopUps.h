#pragma once

class RateUsManager;
namespace engine {
class Button;
class SceneObject;
class World;
}  // namespace engine

// The rate-us pop-up (five stars = a rating and acceptance, "Not now" = later, "No,
// thanks" = refuse), the thank-you pop-up shown once the review is over, and the review
// dialog's own rating view. Each holds game time while open and closes with Escape
// (the rate-us pop-up's Escape is "Not now"); all start hidden.
struct RateUsViews {
    RateUsManager* manager = nullptr;
    engine::SceneObject* rateUsPopUp = nullptr;  // its canvas
    engine::SceneObject* thanksPopUp = nullptr;  // its canvas
    engine::Button* stars[5] = {};               // 1 .. 5 stars
    engine::Button* later = nullptr;
    engine::Button* refuse = nullptr;
    engine::Button* thanksOk = nullptr;
};

// Builds the manager and its pop-ups in the current scene, reads the review dialog's
// settings from the app's settings file and shows the review dialog with the shell's look.
RateUsViews BuildRateUs(engine::World& world);

// The review dialog's view of stars (what the store would show): open while a launched
// review runs. Null when none is open.
struct ReviewDialogViews {
    engine::SceneObject* root = nullptr;
    engine::Button* stars[5] = {};
    engine::Button* notNow = nullptr;
};
ReviewDialogViews CurrentReviewDialog();

// What a player who does not want to answer now presses on whichever of these views is
// open ("Not now", the review's "Not now", the thank-you's OK); null when none is. The
// bots use it, so a pop-up never holds a bot run's game time for good.
engine::SceneObject* RateUsDismissControl(engine::World& world);

// A star-shaped sprite "star" for interface images.
void RegisterStarSprite();
