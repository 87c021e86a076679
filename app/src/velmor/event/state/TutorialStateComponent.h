#pragma once
// The guided first race: in place of the in-race state it shows one prompt after another in
// the HUD's tutorial popup, unlocks the controls step by step (throttle, steering, brake,
// nitro, driver actions, hand brake), waits until the player has done what each prompt asks,
// and at the last prompt marks the tutorial complete and writes the save game. The chase modes
// make it in code when the options ask for the tutorial and bind its completion to their
// tutorial-complete handler. Skipping the tutorial belongs to the pause screen, not to this
// state.
//
// The tutorial counts as complete as soon as the last prompt shows, before the state finishes
// and before the race ends: a player who quits on the last prompt keeps it.
//
// Main thread: fixed steps inside the physics step, events from the driver's listener list.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/RaceStateComponent.h"
#include "zo/IEventListener.h"
#include "zo/KeyboardControlsMapper.h"

#include <memory>

namespace velmor {
namespace driveractions {
class DriverActionManager;
}
namespace event {
class RaceHUD;
class TutorialPrompts;
namespace state {

class TutorialStateComponent : public RaceStateComponent, public zo::IEventListener, public IKeyboarStatusListener
{
public:
    static constexpr int kFirstSubState = 1;
    static constexpr int kLastSubState = 8;
    // Tracking events: the tutorial track was started (one key), the tutorial was completed.
    static constexpr int32_t kTutorialStartedTrackingEvent = 30045;
    static constexpr int32_t kTutorialCompletedTrackingEvent = 30034;
    static constexpr int32_t kTrackingKeyType = 15;

    // The least time each sub-state stays, seconds; 1.5 for any other number.
    static float MinimumSeconds(int subState);

    TutorialStateComponent();
    ~TutorialStateComponent() override;

    // "TutorialStateComponent": made empty, reads nothing from data.
    ZO_COMPONENT(TutorialStateComponent);

    bool EnableHorizonTilt() override { return true; }
    // Watches for the hand-brake turn (1071); never consumes an event.
    bool OnEvent(const zo::Event& event) override;
    void OnKeyboardStatusChange(bool shown) override { m_KeyboardShown = shown; }

    // The race whose drivers and traffic the tutorial sets up; without one the race layer's.
    void SetRace(RaceComponent* race) { m_Race = race; }
    // The driver-action manager the tutorial unlocks step by step; without one the race
    // layer's (the loader's), and with neither the actions stay as they are.
    void SetDriverActionManager(const std::shared_ptr<driveractions::DriverActionManager>& manager)
    {
        m_DriverActions = manager;
    }

    int GetSubState() const { return m_SubState; }
    float GetElapsed() const { return m_Elapsed; }
    bool IsKeyboardShown() const { return m_KeyboardShown; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFixedUpdate(const zo::Timestep& step) override { FixedUpdateSubState(step); }

private:
    void FixedUpdateSubState(const zo::Timestep& step);
    void StartCurrentSubState();
    // Runs the current sub-state's rule; true when it is met and the next one is due.
    bool RunRule(bool textAnimating);
    void UpdateSpeedWarning();
    void Complete();
    void HidePrompts();
    // The race's stuck player is asked to back out on the HUD's warning line.
    bool IsStuckPromptShown() const;

    RaceComponent* GetRace() const;
    RaceHUD* GetHUD() const;
    TutorialPrompts* GetTutorialHUD() const;
    // The one set, else the race layer's (the loader's).
    std::shared_ptr<driveractions::DriverActionManager> GetDriverActions() const;

    int m_SubState = 0;
    float m_Elapsed = 0.0f; // seconds in the sub-state while no text animates
    std::weak_ptr<car::Driver> m_LocalDriver;
    RaceComponent* m_Race = nullptr; // not owned
    std::weak_ptr<driveractions::DriverActionManager> m_DriverActions;
    // Requirements once met stay met, also across a restart of the tutorial race.
    bool m_Steered = false;
    bool m_Accelerated = false;
    bool m_Braked = false;
    bool m_NitroEnabled = false;
    bool m_NitroActivated = false;
    bool m_NitroFinished = false;
    bool m_AllActionsEnabled = false;
    bool m_HandbrakeOnlyEnabled = false;
    bool m_HandbrakeTurnDone = false;
    bool m_FinalTextHidden = false;
    bool m_KeyboardShown = false;
};

} // namespace state
} // namespace event
} // namespace velmor
