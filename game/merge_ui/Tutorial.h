#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

// How to play, as a row of pop-up steps with localized texts: step i shows the terms
// "Tutorial.<i>" and "Tutorial.Button.<i>"; the pop-up's button moves on to the next step.
// While the tutorial exists it answers the settings panel's "How to play".
class Tutorial : public engine::Component {
public:
    struct Views {
        engine::SceneObject* tutorialPopUp = nullptr;  // off between steps
        engine::Text* tutorialText = nullptr;
        engine::Text* buttonText = nullptr;
        float wrapWidth = 0;  // canvas units a step's lines may take; 0: no wrapping
    };
    static constexpr float kStepDelay = 0.3f;  // s of game time before each step shows
    // s of game time before the first step of a first visit: the board's layout lands.
    static constexpr float kFirstVisitDelay = 1.5f;
    // Key-value store: set once the tutorial was offered on a first visit.
    static constexpr const char* kOfferedKey = "TutorialOffered";

    Tutorial(int stepsCount, Views views);

    // Runs the steps from the first; does nothing while they run.
    void StartTutorial();
    // The step pop-up's button.
    void OnClickStepCompleted();
    // Ends the steps at once (Escape, the skip control).
    void Close();
    // Starts the steps when this player was never offered them, and remembers the offer.
    // `newPlayer` false (somebody who played before) only remembers it.
    void OfferOnce(bool newPlayer);

    bool IsRunning() const { return _running; }
    int StepsCount() const { return _stepsCount; }
    int CurrentStep() const { return _step; }  // 0 while none shows

    static std::string StepTerm(int step);
    static std::string ButtonTerm(int step);

protected:
    void OnCreated() override;
    void OnBecameInactive() override;
    void OnDestroyed() override;

private:
    engine::Routine TutorialRoutine();

    int _stepsCount;
    engine::SceneObject* _tutorialPopUp;
    engine::Text* _tutorialText;
    engine::Text* _buttonText;
    float _wrapWidth;
    bool _isStepCompleted = false;
    bool _running = false;
    float _firstDelay = 0;  // s of game time added before the first step of this run
    int _step = 0;
    engine::Subscription _howToPlay;
};
