#include "velmor/car/Controller.h"

#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>

namespace velmor {
namespace car {

using Input = VehicleInputStateComponent;

Controller::Controller() = default;
Controller::~Controller() = default;

void Controller::PrepareUpdate(multiplayer::InputState& state) const
{
    if (!m_Inputs)
        return;
    // The record carries the pedals as 0 to 1 and the peer refuses anything else; an AI's
    // throttle above 1 (its catch-up push) goes out as full throttle, and the record's position
    // and speed put the peer's car right.
    const auto unit = [this](Input::InputType input) { return std::clamp(m_Inputs->GetInput(input), 0.0f, 1.0f); };
    state.steeringAngle = m_Inputs->GetInput(Input::SteeringAngle);
    state.throttle = unit(Input::Throttle);
    state.brake = unit(Input::Brake);
    state.handbrake = unit(Input::Handbrake);
    state.reverse = unit(Input::Reverse);
    state.yawFactor = unit(Input::YawFactor);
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

void Controller::SetVehicle(const std::shared_ptr<zo::componentsold::Actor>& actor)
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
    const std::shared_ptr<zo::componentsold::Actor> vehicle = m_Vehicle.lock();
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
