/*
 * Runs the shared life cycle of a race state and defines the state used while racing. The public
 * methods keep the paused and finished flags and the two clocks, and call the On... hooks where a
 * derived state adds its behaviour. Updates do nothing while a state is paused or finished.
 * Activate lifts only the pause, so a finished state stays idle until Reset.
 */
#include "velmor/event/RaceStateComponent.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/save/SaveGame.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Timer.h"

namespace velmor {
namespace event {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;

RaceStateComponent::RaceStateComponent() = default;
RaceStateComponent::~RaceStateComponent() = default;

ZO_COMPONENT_TYPE(RaceStateComponent, Component, {.name = u"RaceState"});

RaceDisplay* RaceStateComponent::GetRaceLayer()
{
    return RaceDisplay::GetCurrent();
}

void RaceStateComponent::Activate()
{
    RaceDisplay* layer = GetRaceLayer();
    // The scene is looked up anew on each activation and becomes empty without a race layer; this
    // happens before OnActivate so that the hook can use it.
    m_RaceScene = layer ? layer->GetRaceScene() : std::shared_ptr<RaceScene>();
    if (const auto scene = m_RaceScene.lock(); scene && scene->GetCameraControllerManager())
    {
        if (EnableHorizonTilt())
            scene->GetCameraControllerManager()->EnableHorizonTilt(0.0f);
        else
            scene->GetCameraControllerManager()->DisableHorizonTilt(0.0f);
    }
    OnActivate();
    m_Paused = false;
}

void RaceStateComponent::Deactivate()
{
    // Pausing first means an update arriving during the hook is already ignored.
    m_Paused = true;
    OnDeactivate();
}

void RaceStateComponent::Finish()
{
    // The flag is set before the callback, which therefore sees a finished state. A second call
    // runs the callback again.
    m_Finished = true;
    if (m_OnComplete)
        m_OnComplete();
}

void RaceStateComponent::Reset()
{
    m_Finished = false;
    m_Paused = false;
    m_FrameTime = 0.0f;
    m_FixedTime = 0.0f;
    OnReset();
}

void RaceStateComponent::FrameUpdate(const zo::Timestep& step)
{
    if (m_Finished || m_Paused)
        return;
    // The hook sees the clock without this step, the callback sees it included: a first step of 16
    // ms reads 0 and then 0.016 seconds. If the hook calls Finish, the clock and callback still
    // complete this step.
    OnFrameUpdate(step);
    m_FrameTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_OnFrameUpdate)
        m_OnFrameUpdate(step);
}

void RaceStateComponent::FixedUpdate(const zo::Timestep& step)
{
    if (m_Finished || m_Paused)
        return;
    // Same order as FrameUpdate, but on a separate clock, so the two times can differ.
    OnFixedUpdate(step);
    m_FixedTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_OnFixedUpdate)
        m_OnFixedUpdate(step);
}

namespace state {

ZO_COMPONENT_TYPE(InRaceStateComponent, RaceStateComponent, {});

void InRaceStateComponent::OnActivate()
{
    RaceDisplay* layer = GetRaceLayer();
    if (layer && layer->GetRaceComponent())
        layer->GetRaceComponent()->SetDriverStates(RaceComponent::kRacingMod, m_OthersDriverStateMod, m_TrafficState);
    // A scene whose in-game cameras were never made (no player car) has nothing to snap to.
    if (const auto scene = LockRaceScene();
        scene && scene->GetCameraControllerManager() && scene->GetCameraControllerManager()->GetCurrentInGameCamera())
        scene->GetCameraControllerManager()->SnapToInGameCamera();
}

void InRaceStateComponent::OnDeactivate()
{
    // The save game is empty when a race runs without services, and nothing is saved then.
    if (const auto& save = RaceServices::Get().saveGame)
        save->SaveIfOptionsChanged(save::SaveGame::s_FilepathBin);
}

} // namespace state
} // namespace event
} // namespace velmor
