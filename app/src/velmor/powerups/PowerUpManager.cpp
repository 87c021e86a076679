/*
 * Holds one shared PowerUpState per power-up id and turns each request into calls on the state in
 * that slot. Queries and single requests go through GetState, which gives null for an empty slot
 * or an id out of range, and they then answer false or null. Bulk requests walk the slots in id
 * order and pass over the empty ones. The usage rules are consulted when a power-up is to be
 * started or ended on request, and each state carries a plain pointer back to its manager.
 */
#include "velmor/powerups/PowerUpManager.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/powerups/PowerUpUsageRules.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace powerups {

namespace {

constexpr size_t Index(PowerUpID id)
{
    return static_cast<size_t>(id);
}

// Index casts without a check, so an id that may come from an integer has to pass here first; only
// 0 to 6 are slots.
bool IsSlot(PowerUpID id)
{
    return static_cast<int32_t>(id) >= 0 && static_cast<int32_t>(id) < kPowerUpCount;
}

} // namespace

PowerUpManager::PowerUpManager() = default;

// ActivatePowerUp and DeactivatePowerUp refuse while there are no rules, so a manager made without
// this function needs SetUsageRules before it can start anything.
std::shared_ptr<PowerUpManager> PowerUpManager::ForCar(bool policeCar)
{
    auto manager = std::make_shared<PowerUpManager>();
    if (policeCar)
        manager->SetUsageRules(std::make_shared<CopPowerUpUsageRules>());
    else
        manager->SetUsageRules(std::make_shared<RacerPowerUpUsageRules>());
    return manager;
}

// The cast gives null for a null pointer and also for a DriverPowerUps of another class, so
// callers need just one test.
PowerUpManager* PowerUpManager::Of(car::DriverPowerUps* powerUps)
{
    return dynamic_cast<PowerUpManager*>(powerUps);
}

PowerUpManager::~PowerUpManager()
{
    // States are shared and may outlive the manager, so their plain back pointer is cleared. A
    // state that has since been added to another manager points there and is left alone.
    for (auto& slot : m_Slots)
        if (slot && slot->GetManager() == this)
            slot->SetManager(nullptr);
}

// The state's own type chooses the slot. A null state, or one whose type is no slot, is ignored.
void PowerUpManager::AddPowerUp(const std::shared_ptr<PowerUpState>& state)
{
    if (!state || !IsSlot(state->GetType()))
        return;
    state->SetManager(this);
    m_Slots[Index(state->GetType())] = state;
}

PowerUpState* PowerUpManager::GetState(PowerUpID id) const
{
    return IsSlot(id) ? m_Slots[Index(id)].get() : nullptr;
}

// The pointer is borrowed: the state shares ownership of the power-up, and replacing the slot may
// destroy it.
PowerUp* PowerUpManager::GetPowerUpUnsafe(PowerUpID id) const
{
    const PowerUpState* state = GetState(id);
    return state ? state->GetPowerUp().get() : nullptr;
}

bool PowerUpManager::IsPowerUpActive(PowerUpID id) const
{
    const PowerUpState* state = GetState(id);
    return state && state->IsActive();
}

bool PowerUpManager::IsPowerUpDischarging(PowerUpID id) const
{
    const PowerUpState* state = GetState(id);
    return state && state->GetChargeState() == PowerUpState::Discharging;
}

// Only a SpikeStripPowerUp can answer true; for any other power-up, or an empty slot, the cast
// gives null.
bool PowerUpManager::HasPowerUpBeenDeployed(PowerUpID id) const
{
    const auto* strip = dynamic_cast<const SpikeStripPowerUp*>(GetPowerUpUnsafe(id));
    return strip && strip->HasBeenDeployed();
}

// Leaves level untouched when it returns false.
bool PowerUpManager::GetDisplayLevel(PowerUpID id, float& level) const
{
    const PowerUpState* state = GetState(id);
    if (!state)
        return false;
    level = state->GetDisplayLevel();
    return true;
}

bool PowerUpManager::IsPowerUpReady(PowerUpID id) const
{
    const PowerUpState* state = GetState(id);
    return state && state->GetChargeState() == PowerUpState::Ready;
}

// Asks for the charge and, if there are any, the rules. ActivatePowerUp also wants rules to be set
// and a fitting mode, so it can still refuse after a true here.
bool PowerUpManager::CanPowerUpBeActivated(PowerUpID id) const
{
    return IsPowerUpReady(id) && (!m_UsageRules || m_UsageRules->CanActivate(id, *this));
}

bool PowerUpManager::ActivatePowerUp(PowerUpID id)
{
    PowerUpState* state = GetState(id);
    if (!state || !m_UsageRules || state->GetChargeState() != PowerUpState::Ready)
        return false;
    // Being charged is not enough: a state in any mode but Enabled or Active is refused.
    if (state->GetMode() != PowerUpState::Enabled && state->GetMode() != PowerUpState::Active)
        return false;
    if (!m_UsageRules->CanActivate(id, *this))
        return false;
    return state->Activate();
}

bool PowerUpManager::DeactivatePowerUp(PowerUpID id)
{
    PowerUpState* state = GetState(id);
    if (!state || !m_UsageRules || !state->IsActive() || !m_UsageRules->CanDeactivate(id, *this))
        return false;
    return state->Deactivate();
}

// Ends the power-up without asking the rules, unlike DeactivatePowerUp, which a rule can refuse.
bool PowerUpManager::StopPowerUp(PowerUpID id)
{
    PowerUpState* state = GetState(id);
    return state && state->Deactivate();
}

void PowerUpManager::DropSpikeStrip()
{
    if (!IsPowerUpActive(PowerUpID::SpikeStrip))
        return;
    if (auto* strip = dynamic_cast<SpikeStripPowerUp*>(GetPowerUpUnsafe(PowerUpID::SpikeStrip)))
        strip->DeployStrip();
}

void PowerUpManager::Update(const zo::Timestep& step)
{
    // Milliseconds become seconds, and the clock stops at zero: with 0.010 s left, a 16 ms step
    // gives 0 and not -0.006, and ArePowerUpsDisabled turns false.
    if (m_DisabledTime > 0.0f)
        m_DisabledTime = std::max(0.0f, m_DisabledTime - static_cast<float>(step.m_Milliseconds) * 0.001f);
    for (auto& slot : m_Slots)
        if (slot)
            slot->Update(step);
}

// Common walk of both kinds of shutdown; the callback decides which one a state gets. The stop
// comes before the callback because a shutdown leaves an active slot alone.
void PowerUpManager::DisableEach(const std::function<void(PowerUpState&)>& disable)
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        PowerUpState* state = m_Slots[i].get();
        if (!state)
            continue;
        // Overdrive and EMP stop at once; the others keep a running effect.
        const auto id = static_cast<PowerUpID>(i);
        if (id == PowerUpID::Overdrive || id == PowerUpID::EMP)
            state->Deactivate();
        disable(*state);
    }
}

void PowerUpManager::DisablePowerUps(float seconds)
{
    // The clock keeps the longer time: with 5 s left, a call for 3 s leaves 5 and a call for 8 s
    // sets 8. The states are handed the new length as given.
    m_DisabledTime = std::max(m_DisabledTime, seconds);
    DisableEach([seconds](PowerUpState& state) { state.Disable(seconds); });
}

void PowerUpManager::EnablePowerUps()
{
    for (auto& slot : m_Slots)
        if (slot)
            slot->Enable();
}

// Has no length and leaves the shutdown clock alone, so ArePowerUpsDisabled does not report it.
void PowerUpManager::DisablePowerUpsForTutorial()
{
    DisableEach([](PowerUpState& state) { state.DisableForTutorial(); });
}

// The fuel level belongs to the nitro power-up, not to its state, hence the cast; 0.5 is half a
// tank.
void PowerUpManager::EnableNitroForTutorial()
{
    if (PowerUpState* state = GetState(PowerUpID::Nitro))
    {
        state->Enable();
        if (auto* nitro = dynamic_cast<NitroPowerUp*>(state->GetPowerUp().get()))
            nitro->SetLevel(0.5f);
    }
}

void PowerUpManager::SetNitroFullyCharged()
{
    if (PowerUpState* state = GetState(PowerUpID::Nitro))
    {
        state->Enable();
        if (auto* nitro = dynamic_cast<NitroPowerUp*>(state->GetPowerUp().get()))
            nitro->SetLevel(1.0f);
    }
}

void PowerUpManager::DistributePointsForCharge(int points)
{
    // Dividing as float keeps parts of a hundred: if the tweak were 2 s, 250 points would add 5 s
    // and 50 points 1 s.
    const float seconds = static_cast<float>(points) / 100.0f *
                          debug::Tweaks::GetInstance()->DriverActionsPowerupRechargePer100Points;
    // The nitro is left out because it runs on its fuel level, not on a timed charge.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i] && static_cast<PowerUpID>(i) != PowerUpID::Nitro)
            m_Slots[i]->AddChargeSeconds(seconds);
}

void PowerUpManager::CancelAllPowerUps()
{
    for (auto& slot : m_Slots)
        if (slot)
            slot->Cancel();
}

void PowerUpManager::CancelNonRoadBlockPowerUps()
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i] && static_cast<PowerUpID>(i) != PowerUpID::Roadblock)
            m_Slots[i]->Cancel();
}

// Every state is told; the manager itself does not track who is being aimed at.
void PowerUpManager::CancelPowerUpsTargettingDriver(car::Driver* driver)
{
    for (auto& slot : m_Slots)
        if (slot)
            slot->OnTargetEliminated(driver);
}

void PowerUpManager::KeepGraphicAfterDeactivatedAllPowerUps()
{
    for (auto& slot : m_Slots)
        if (slot)
            slot->OnKeepGraphicAfterDeactivated();
}

void PowerUpManager::KillGraphicAfterDeactivatedAllPowerUps()
{
    for (auto& slot : m_Slots)
        if (slot)
            slot->OnKillGraphicAfterDeactivated();
}

void PowerUpManager::EnableMultiplayer()
{
    for (auto& slot : m_Slots)
        if (slot)
            slot->EnableMultiplayer();
}

void PowerUpManager::PrepareUpdate(multiplayer::PowerupManagerUpdate& update) const
{
    // With four entries, slots 4, 5 and 6 share entries 0, 1 and 2 with slots 0, 1 and 2. The
    // loaded sets do not collide: a racer fills slots 0 to 3, a cop slots 3 to 6, which land in
    // entries 3, 0, 1 and 2.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i])
            m_Slots[i]->PrepareUpdate(update.slots[i % update.slots.size()]);
}

// Uses the same mapping as PrepareUpdate, so both devices must have the same slots filled for an
// entry to reach the power-up it came from; a cop's EMP, slot 6, reads entry 2.
void PowerUpManager::ApplyUpdate(const multiplayer::PowerupManagerUpdate& update)
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i])
            m_Slots[i]->ApplyUpdate(update.slots[i % update.slots.size()]);
}

} // namespace powerups
} // namespace velmor
