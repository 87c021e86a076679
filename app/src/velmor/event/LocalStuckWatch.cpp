/*
 * Each update boils the local car down to one sample (pushing or not, ground position, speed,
 * another car near or not), feeds it to m_Recovery and carries out the action that comes back. The
 * recovery object holds the state between updates, so it is advanced even when the car is not
 * pushing. m_PromptText links the update that shows the prompt to the later one that takes it
 * down.
 */
#include "velmor/event/LocalStuckWatch.h"

#include "velmor/car/PlayerCarController.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceViews.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/Timer.h"

namespace velmor {
namespace event {

bool LocalStuckWatch::IsLocalCarPushing(const RaceComponent& race, bool& boxed)
{
    // Cleared before the early returns, so a caller reads false whenever the car is not pushing.
    boxed = false;
    if (!race.IsInRaceState() && !race.IsInTutorial())
        return false;
    const auto* local = dynamic_cast<const car::RaycastDriver*>(race.GetLocalDriver().get());
    const auto* player =
        local ? dynamic_cast<const car::PlayerCarController*>(local->GetCurrentController().get()) : nullptr;
    const car::RaycastCarComponent* body = local ? local->GetCar().get() : nullptr;
    // A non-null player implies a non-null local, so the later tests may dereference it.
    if (!player || !player->IsActive() || !body || !local->IsEnabled() || !local->IsOnTrack())
        return false;
    // Pushing: the accelerator on, no pedal that would take it back or hold it.
    const bool pushing = body->GetThrottlePosition() > 0.0f && body->GetBrakePosition() == 0.0f &&
                         body->GetReversePosition() == 0.0f && body->GetHandBrakePosition() == 0.0f;
    if (!pushing)
        return false;
    const Vectormath::Aos::Vector3 here = local->GetCarPosition();
    for (const auto& other : race.GetDrivers())
    {
        const auto* car = dynamic_cast<const car::RaycastDriver*>(other.get());
        // The distance is three-dimensional and the bound is strict: a car exactly
        // kOtherCarDistance away does not box the player in, nor does a disabled one.
        if (car && car != local && car->IsEnabled() &&
            Vectormath::Aos::length(car->GetCarPosition() - here) < StuckPlayerRecovery::kOtherCarDistance)
            boxed = true;
    }
    return true;
}

void LocalStuckWatch::Update(RaceComponent& race, const zo::Timestep& step)
{
    const auto* local = dynamic_cast<const car::RaycastDriver*>(race.GetLocalDriver().get());
    // Without a raycast driver the sample is the origin at speed zero, and pushing comes out false
    // as well.
    const Vectormath::Aos::Vector3 here = local ? local->GetCarPosition() : Vectormath::Aos::Vector3(0.0f);
    const float speed = local && local->GetRigidBodyComponent()
                            ? Vectormath::Aos::length(local->GetRigidBodyComponent()->GetLinearVelocity())
                            : 0.0f;
    bool boxed = false;
    const bool pushing = IsLocalCarPushing(race, boxed);
    // Milliseconds become seconds, so a 16 ms step passes 0.016. Height is left out of the
    // position.
    const StuckPlayerRecovery::Action action = m_Recovery.Advance(static_cast<float>(step.m_Milliseconds) * 0.001f,
                                                                  pushing, here.getX(), here.getZ(), speed, boxed);
    if (action == StuckPlayerRecovery::Action::None)
        return;
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    RaceHUD* hud = layer ? layer->GetRaceHUD() : nullptr;
    switch (action)
    {
    case StuckPlayerRecovery::Action::ShowPrompt:
        if (hud)
        {
            hud->SetWarningMessageStringID(StuckPlayerRecovery::kPromptTextId);
            hud->SetWarningMessageVisible(true);
            // Kept as displayed text, not as the string ID, because hiding compares it with what
            // the line shows then.
            m_PromptText = hud->GetWarningText();
        }
        return;
    case StuckPlayerRecovery::Action::PutBack:
        // Needs no HUD: the car is put back even when there is no prompt to hide.
        race.PutBackOnRoad(std::dynamic_pointer_cast<car::RaycastDriver>(race.GetLocalDriver()), 1);
        [[fallthrough]];
    case StuckPlayerRecovery::Action::HidePrompt:
        // Only the prompt's own line goes: another warning may have taken the line since.
        if (hud && hud->IsWarningShown() && hud->GetWarningText() == m_PromptText)
            hud->SetWarningMessageVisible(false);
        return;
    case StuckPlayerRecovery::Action::None: return;
    }
}

} // namespace event
} // namespace velmor
