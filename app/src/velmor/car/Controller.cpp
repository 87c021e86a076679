#include "velmor/car/Controller.h"

#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/componentsold/Actor.h"

namespace velmor {
namespace car {

using Input = VehicleInputStateComponent;

Controller::Controller() = default;
Controller::~Controller() = default;

void Controller::PrepareUpdate(multiplayer::InputState& state) const
{
    if (!m_Inputs)
        return;
    state.steeringAngle = m_Inputs->GetInput(Input::SteeringAngle);
    state.throttle = m_Inputs->GetInput(Input::Throttle);
    state.brake = m_Inputs->GetInput(Input::Brake);
    state.handbrake = m_Inputs->GetInput(Input::Handbrake);
    state.reverse = m_Inputs->GetInput(Input::Reverse);
    state.yawFactor = m_Inputs->GetInput(Input::YawFactor);
}

void Controller::SetActive(bool active)
{
    if (active == m_Active)
        return;
    m_Active = active;
    if (active)
    {
        OnActivate();
        return;
    }
    OnDeactivate();
    if (m_Inputs)
        m_Inputs->ResetInput();
}

void Controller::SetVehicle(const boost::shared_ptr<zo::componentsold::Actor>& actor)
{
    m_Vehicle = actor;
    if (!actor)
        return;
    m_Inputs = zo::componentsold::component_ptr<Input>(actor->GetComponent(Input::Type()));
    OnSetVehicle();
}

void Controller::SetTrackComponent(const zo::componentsold::component_ptr<track::TrackComponent>& track)
{
    m_Track = track;
    if (track)
        OnSetTrackComponent();
}

void Controller::Update(const zo::Timestep& step)
{
    const boost::shared_ptr<zo::componentsold::Actor> vehicle = m_Vehicle.lock();
    if (!vehicle || !m_Track)
        return;
    if (m_PowerUpManager && m_Active)
        m_PowerUpManager->Update(step);
    // Inactive controllers still run: some hold the car (the player's at the race's end).
    OnUpdate(step);
}

void Controller::ApplyBrake()
{
    if (m_Inputs)
        m_Inputs->SetInput(Input::Brake, 1.0f);
}

} // namespace car
} // namespace velmor
