/*
 * Steps through sub-states 1 to 8, each with a prompt to show and a rule to meet. OnActivate sets
 * up the drivers, listens to the local one and enters the first step; from then on each fixed step
 * adds to the elapsed time and asks RunRule whether the current step is done. When it is, the
 * prompts are hidden, the number goes up by one and StartCurrentSubState shows the next prompt.
 * OnEvent sets a flag that RunRule picks up later, so events never advance the sequence
 * themselves. HUD, race and driver may be absent, and the code checks for that before using them.
 */
#include "velmor/event/state/TutorialStateComponent.h"

#include "TesselWrapper.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/Driver.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/save/SaveGame.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Event.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace event {
namespace state {

using zo::componentsold::ComponentType;

namespace {

// Driver-state modes while the tutorial runs: the player enabled on its own active controller
// in the cars' collision group; every other car disabled with its controller off; no traffic.
constexpr RaceComponent::DriverStateMod kTutorialPlayerMod = 5537;
constexpr RaceComponent::DriverStateMod kTutorialOthersMod = 8194;

const zo::String kAccelerateAutomatically = u"TUTORIAL_ACCELERATE_AUTOMATICALLY";
const zo::String kAccelerateManually = u"TUTORIAL_ACCELERATE_MANUALLY";
const zo::String kTiltToSteer = u"TUTORIAL_TILT_TO_STEER";
const zo::String kPressToBrake = u"TUTORIAL_PRESS_TO_BRAKE";
const zo::String kSwipeUpToNitro = u"TUTORIAL_SWIPE_UP_TO_NITRO";
const zo::String kActionsForBounty = u"TUTORIAL_ACTIONS_FOR_BOUNTY";
const zo::String kHandbrake180 = u"TUTORIAL_HANDBRAKE_180";
const zo::String kComplete = u"TUTORIAL_COMPLETE";
const zo::String kSpeedUp = u"PLAYER_NOTIFY_SPEED_UP";

// A driver without a vehicle actor, or an actor without this component, reads as an untouched
// control (0), so a step that waits for a pedal keeps waiting.
float Input(const car::Driver& driver, car::VehicleInputStateComponent::InputType type)
{
    const auto& actor = driver.GetVehicleActor();
    if (!actor)
        return 0.0f;
    auto* inputs = dynamic_cast<car::VehicleInputStateComponent*>(
        actor->GetComponent(car::VehicleInputStateComponent::Type()).get());
    return inputs ? inputs->GetInput(type) : 0.0f;
}

} // namespace

float TutorialStateComponent::MinimumSeconds(int subState)
{
    // Indexed by sub-state, so entry 0 is a filler the range check never reaches. Step 2 stays at
    // least 5 s, step 6 10 s and step 8 5 s; MinimumSeconds(9) is out of range and gives 1.5.
    static constexpr float kMinimum[kLastSubState + 1] = {1.5f, 1.5f, 5.0f, 1.5f, 1.5f, 1.5f, 10.0f, 1.5f, 5.0f};
    return subState >= kFirstSubState && subState <= kLastSubState ? kMinimum[subState] : 1.5f;
}

TutorialStateComponent::TutorialStateComponent() = default;

TutorialStateComponent::~TutorialStateComponent()
{
    // Covers destruction without a prior OnDeactivate, which would leave the driver holding a
    // dangling listener. After OnDeactivate the weak pointer is empty, so nothing is removed
    // twice.
    if (const auto driver = m_LocalDriver.lock())
        driver->RemoveEventListener(this);
}

ZO_COMPONENT_TYPE(TutorialStateComponent, RaceStateComponent, {});

RaceComponent* TutorialStateComponent::GetRace() const
{
    if (m_Race)
        return m_Race;
    RaceDisplay* layer = GetRaceLayer();
    return layer ? layer->GetRaceComponent().get() : nullptr;
}

std::shared_ptr<driveractions::DriverActionManager> TutorialStateComponent::GetDriverActions() const
{
    // The manager is held weakly: once the one set has been destroyed, the lock fails and the race
    // layer's takes its place.
    if (auto manager = m_DriverActions.lock())
        return manager;
    RaceDisplay* layer = GetRaceLayer();
    return layer ? layer->GetDriverActionManager() : nullptr;
}

RaceHUD* TutorialStateComponent::GetHUD() const
{
    RaceDisplay* layer = GetRaceLayer();
    return layer ? layer->GetRaceHUD() : nullptr;
}

TutorialPrompts* TutorialStateComponent::GetTutorialHUD() const
{
    RaceHUD* hud = GetHUD();
    return hud ? hud->GetTutorialPrompts() : nullptr;
}

void TutorialStateComponent::OnActivate()
{
    RaceComponent* race = GetRace();
    if (race)
        race->SetDriverStates(kTutorialPlayerMod, kTutorialOthersMod, RaceComponent::kTrafficOff);
    if (const auto scene = LockRaceScene(); scene && scene->GetCameraControllerManager())
        scene->GetCameraControllerManager()->SnapToInGameCamera();
    const std::shared_ptr<car::Driver> driver = race ? race->GetLocalDriver() : nullptr;
    // Kept weakly so that the tutorial does not extend the driver's life; each later use has to
    // lock it and cope with null.
    m_LocalDriver = driver;
    if (driver)
    {
        // Hands the driver a raw pointer to this state, so it must be matched by the removal in
        // OnDeactivate or the destructor. It is the route by which the hand-brake turn reaches
        // OnEvent.
        driver->AddEventListener(this);
        // Power-ups stay off until step 5 unlocks nitro; OnDeactivate turns them back on however
        // far the tutorial got.
        if (const auto& powerUps = driver->GetPowerUpManager())
            powerUps->DisablePowerUpsForTutorial();
    }
    if (TutorialPrompts* tutorial = GetTutorialHUD())
        tutorial->InitialiseForTutorial();
    m_SubState = kFirstSubState;
    StartCurrentSubState();
    if (TesselWrapper* tracking = TesselWrapper::GetInstance())
    {
        // The cast also gives null for a missing driver or one of another type, and both are then
        // tracked as the racer track.
        const auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(driver);
        const char* track = raycast && raycast->IsPoliceCar() ? "Cop Tutorial Track" : "Racer Tutorial Track";
        tracking->LogEvent(kTutorialStartedTrackingEvent, kTrackingKeyType, track, -1, "", -1, "");
    }
}

void TutorialStateComponent::OnDeactivate()
{
    const auto driver = m_LocalDriver.lock();
    if (driver)
    {
        if (const auto& powerUps = driver->GetPowerUpManager())
            powerUps->EnablePowerUps();
        driver->RemoveEventListener(this);
    }
    // Outside the driver check on purpose: the HUD has to be put back even when the driver is
    // already gone.
    if (TutorialPrompts* tutorial = GetTutorialHUD())
        tutorial->ResetAfterTutorial();
    m_LocalDriver.reset();
}

bool TutorialStateComponent::IsStuckPromptShown() const
{
    // Without a race the answer is false, so HidePrompts is then free to clear the warning line.
    const RaceComponent* race = GetRace();
    return race && race->IsStuckPromptShown();
}

void TutorialStateComponent::HidePrompts()
{
    if (TutorialPrompts* tutorial = GetTutorialHUD())
        tutorial->HideAllTutorialAnimations();
    // The warning line is the tutorial's own to hide unless it asks a stuck car to back out.
    if (RaceHUD* hud = GetHUD(); hud && !IsStuckPromptShown())
        hud->SetWarningMessageVisible(false);
}

void TutorialStateComponent::StartCurrentSubState()
{
    // Each step's minimum time counts from its own start, not from the start of the tutorial.
    m_Elapsed = 0.0f;
    TutorialPrompts* tutorial = GetTutorialHUD();
    // Without a HUD the prompts are skipped but the steps still run, since no text then counts as
    // animating.
    const auto show = [tutorial](const zo::String& text) {
        if (tutorial)
            tutorial->ShowTutorialText(text);
    };
    // Step 1 has no case: it shows nothing and acts as a short pause before the first prompt.
    switch (m_SubState)
    {
    case 2:
    {
        const auto& options = RaceServices::Get().options;
        if (options && options->AutoAccelerate.GetValue())
        {
            // With automatic acceleration the player need not touch the throttle, so the
            // requirement is met on entry and the step passes on time alone.
            m_Accelerated = true;
            show(kAccelerateAutomatically);
        }
        else
        {
            show(kAccelerateManually);
        }
        break;
    }
    case 3:
        show(kTiltToSteer);
        if (tutorial)
            tutorial->ShowTutorialSteeringAnimation();
        break;
    case 4:
        show(kPressToBrake);
        if (tutorial)
            tutorial->ShowTutorialBrakeAnimation();
        break;
    case 5:
        show(kSwipeUpToNitro);
        if (tutorial)
            tutorial->ShowTutorialNitroAnimation();
        break;
    case 6:
        if (tutorial)
            tutorial->EnableBountyTotalDuringTutorial();
        show(kActionsForBounty);
        if (const auto actions = GetDriverActions())
            actions->EnableDuringTutorial();
        break;
    case 7:
        show(kHandbrake180);
        if (tutorial)
            tutorial->ShowTutorialHandBrakeAnimation();
        break;
    case 8:
        if (const auto actions = GetDriverActions())
            actions->DisableAllDuringTutorial();
        show(kComplete);
        // Called on entry to the last step, so the save is written before the minimum time of that
        // step begins to count.
        Complete();
        break;
    default:
        break;
    }
}

void TutorialStateComponent::Complete()
{
    const auto& services = RaceServices::Get();
    // Has to be tested before the flag is cleared below, or the completion event would never be
    // sent. A second call finds the flag false and logs nothing more, but still saves.
    if (services.options && services.options->TutorialActive)
    {
        if (TesselWrapper* tracking = TesselWrapper::GetInstance())
            tracking->LogEvent(kTutorialCompletedTrackingEvent);
    }
    if (services.options)
        services.options->TutorialActive = false;
    if (services.progression)
        services.progression->SetTutorialComplete(true);
    // Comes last so that the save is made after the option and the progression have been updated.
    if (services.saveGame)
        services.saveGame->Save(save::SaveGame::s_FilepathBin);
}

void TutorialStateComponent::FixedUpdateSubState(const zo::Timestep& step)
{
    TutorialPrompts* tutorial = GetTutorialHUD();
    const bool animating = tutorial && tutorial->IsTutorialTextAnimating();
    // Time stands still while text moves, so a prompt gets its full minimum after it has settled.
    // With 16 ms steps a 1.5 s minimum is passed on the 94th counted step, at 1.504 s, as the
    // rules compare with a strict greater-than.
    if (!animating)
        m_Elapsed += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (!RunRule(animating))
        return;
    // Returns before the increment, which keeps the sub-state within 1 to 8.
    if (m_SubState == kLastSubState)
    {
        Finish();
        return;
    }
    // Must precede StartCurrentSubState, or it would hide the animation the new step has just
    // shown.
    HidePrompts();
    ++m_SubState;
    StartCurrentSubState();
}

bool TutorialStateComponent::RunRule(bool animating)
{
    // Input during the text animation is not looked at: a throttle tapped and released in that
    // time does not count, while one still held when the text settles does.
    if (m_SubState != kFirstSubState && animating)
        return false;
    const auto driver = m_LocalDriver.lock();
    const float minimum = MinimumSeconds(m_SubState);
    switch (m_SubState)
    {
    case 1:
        return m_Elapsed > minimum;
    case 2:
        // The flag latches, so a brief press early in the 5 s is enough and the pedal need not be
        // held until the minimum is over.
        if (driver && Input(*driver, car::VehicleInputStateComponent::Throttle) > 0.0f)
            m_Accelerated = true;
        return m_Accelerated && m_Elapsed > minimum;
    case 3:
    {
        // The angle comes from the player's own controller; with no driver, or a controller of
        // another type, the flag cannot be set here. The absolute value lets a turn to either side
        // count.
        const auto* player = driver ? dynamic_cast<car::PlayerCarController*>(driver->m_DefaultController.get()) : nullptr;
        // Exactly at the threshold does not count.
        if (player && std::fabs(player->GetSteeringAngle()) > debug::Tweaks::GetInstance()->TutorialSteerAngle)
            m_Steered = true;
        return m_Steered && m_Elapsed > minimum;
    }
    case 4:
    {
        // A car that has come to a stop reverses on the brake pedal instead of braking: the
        // pedal held counts as the brake, or a stopped player could never pass this prompt.
        const auto* player = driver ? dynamic_cast<car::PlayerCarController*>(driver->m_DefaultController.get()) : nullptr;
        if (driver && (Input(*driver, car::VehicleInputStateComponent::Brake) > 0.0f || (player && player->GetBrakePedal() > 0.0f)))
            m_Braked = true;
        return m_Braked && m_Elapsed > minimum;
    }
    case 5:
    {
        const auto powerUps = driver ? driver->GetPowerUpManager() : nullptr;
        // Unlocked here and not in StartCurrentSubState, because this point is reached only after
        // the prompt text has stopped moving. The flag keeps it to one call.
        if (!m_NitroEnabled)
        {
            if (powerUps)
                powerUps->EnableNitroForTutorial();
            if (const auto actions = GetDriverActions())
                actions->EnableNitroOnlyDuringTutorial();
            m_NitroEnabled = true;
        }
        const bool nitroActive = powerUps && powerUps->IsPowerUpActive(powerups::PowerUpID::Nitro);
        // Nitro must be seen active on one pass and inactive on a later one. The step therefore
        // ends after the boost has run out, not when it is triggered, and a nitro that was never
        // used does not count as finished.
        if (!m_NitroActivated)
        {
            if (nitroActive)
            {
                m_NitroActivated = true;
                if (TutorialPrompts* tutorial = GetTutorialHUD())
                    tutorial->HideAllTutorialAnimations();
            }
        }
        else if (!nitroActive)
        {
            m_NitroFinished = true;
        }
        return m_NitroFinished && m_Elapsed > minimum;
    }
    // Asks nothing of the player: once the driver actions are on, the 10 s minimum alone ends the
    // step.
    case 6:
        if (!m_AllActionsEnabled)
        {
            if (const auto actions = GetDriverActions())
                actions->EnableDuringTutorial();
            m_AllActionsEnabled = true;
        }
        return m_Elapsed > minimum;
    case 7:
        // Narrows the driver actions from the full set of step 6 to the hand brake, once per flag.
        if (!m_HandbrakeOnlyEnabled)
        {
            if (const auto actions = GetDriverActions())
                actions->EnableHandbrakeOnlyDuringTutorial();
            m_HandbrakeOnlyEnabled = true;
        }
        UpdateSpeedWarning();
        // The flag is set by OnEvent between passes; a turn made before the minimum is over is
        // remembered and the step ends when the time is up.
        if (m_HandbrakeTurnDone && m_Elapsed > minimum)
        {
            if (const auto actions = GetDriverActions())
                actions->DisableAllDuringTutorial();
            return true;
        }
        return false;
    case 8:
        // The pass that hides the text returns false, so that the animation test at the top of
        // RunRule can hold back the finish on later passes while the text slides out.
        if (!m_FinalTextHidden)
        {
            if (m_Elapsed > minimum)
            {
                if (TutorialPrompts* tutorial = GetTutorialHUD())
                    tutorial->HideTutorialText();
                m_FinalTextHidden = true;
            }
            return false;
        }
        // Finishes once the final text has slid away (not animating: checked above).
        return true;
    default:
        return false;
    }
}

void TutorialStateComponent::UpdateSpeedWarning()
{
    RaceHUD* hud = GetHUD();
    const auto scene = LockRaceScene();
    if (!hud || !scene || !scene->GetPlayer() || !scene->GetPlayer()->GetCar())
        return;
    // A stuck car's prompt to back out keeps the line: "SPEED UP!" waits until the car is free.
    if (IsStuckPromptShown())
        return;
    const float speed = scene->GetPlayer()->GetCar()->GetAverageSpeed();
    const float limit = debug::Tweaks::GetInstance()->TutorialMinHandbrakeSpeedMS;
    TutorialPrompts* tutorial = hud->GetTutorialPrompts();
    // The warning and the hand-brake animation replace each other. Checking IsWarningShown makes
    // each switch happen on a change and not on every fixed step; a speed exactly at the limit
    // counts as fast enough.
    if (speed < limit && !hud->IsWarningShown())
    {
        if (tutorial)
            tutorial->HideTutorialHandBrakeAnimation();
        hud->SetWarningMessageStringID(kSpeedUp);
        hud->SetWarningMessageVisible(true);
    }
    else if (speed >= limit && hud->IsWarningShown())
    {
        if (tutorial)
            tutorial->ShowTutorialHandBrakeAnimation();
        hud->SetWarningMessageVisible(false);
    }
}

bool TutorialStateComponent::OnEvent(const zo::Event& event)
{
    if (event.GetId() != driveractions::HandbrakeTurnEvent::kId || m_SubState != 7)
        return false;
    // A turn made while the prompt is still moving is ignored, so the player has to do it again
    // after the text has settled.
    TutorialPrompts* tutorial = GetTutorialHUD();
    if (tutorial && tutorial->IsTutorialTextAnimating())
        return false;
    m_HandbrakeTurnDone = true;
    if (tutorial)
        tutorial->HideAllTutorialAnimations();
    return false;
}

} // namespace state
} // namespace event
} // namespace velmor
