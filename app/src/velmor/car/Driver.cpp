/*
 * Keeps a car's driver and its current controller in step, whichever is set first: the vehicle and
 * track setters forward to a controller already there, and SetController hands a new one what the
 * driver has by then. Update and FrameUpdate do nothing until both car and track are present. The
 * power-up handlers turn what happened into events and send them through PostEvent to the
 * listeners, while OfferToCars takes an event the other way, into the cars' own components.
 */
#include "velmor/car/Driver.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/Controller.h"
#include "velmor/car/CutsceneCarController.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/car/RaceView.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>

namespace velmor {
namespace car {

using powerups::PowerUpID;

Driver::Driver() = default;

Driver::~Driver()
{
    // The manager is shared and may outlive this driver, so its pointer back is cleared, but only
    // while it still names this driver: another may have taken the manager over.
    if (m_PowerUpManager && m_PowerUpManager->GetOwnerDriver() == this)
        m_PowerUpManager->SetOwnerDriver(nullptr);
}

void Driver::OnCollision(const RigidBodyHandle&) {}
void Driver::SetVisibility(bool) {}
void Driver::OnCancelPowerUp(PowerUpID) {}

bool Driver::IsAffectedByPowerUp(PowerUpID)
{
    return false;
}

void Driver::OnPowerUpSuccessful(PowerUpID id)
{
    PostEvent(powerups::PowerupSuccessEvent(id, IsPlayer()));
}

void Driver::OnPowerUpFailure(PowerUpID id)
{
    PostEvent(powerups::PowerupFailureEvent(id, IsPlayer()));
}

void Driver::OnBecameTargetForPowerUp(PowerUpID id)
{
    // The flag is the negation of the one sent with success and failure: for the local player's
    // car it is false here and true there.
    PostEvent(powerups::BecamePowerupTargetEvent(id, !IsPlayer()));
}

void Driver::OnHitByPowerUp(PowerUpID id)
{
    // The base IsAffectedByPowerUp answers false, so a driver that does not override it posts
    // every hit.
    if (!IsAffectedByPowerUp(id))
        PostEvent(powerups::HitByPowerupEvent(id, !IsPlayer()));
}

void Driver::OnEvadedPowerUp(PowerUpID id)
{
    PostEvent(powerups::EvadedPowerupEvent(id, !IsPlayer()));
}

void Driver::Update(const zo::Timestep& step)
{
    if (!m_VehicleActor || !m_Track)
        return;
    // The controller writes the inputs before the car is stepped with them.
    if (m_CurrentController)
        m_CurrentController->Update(step);
    OnUpdate(step);
}

void Driver::FrameUpdate(const zo::Timestep& step)
{
    if (m_VehicleActor && m_Track)
        OnFrameUpdate(step);
}

void Driver::UpdateSounds(const zo::Timestep& step)
{
    // Neither car nor track is checked here, so an override must cope without them.
    if (IsEnabled())
        OnUpdateSounds(step);
}

void Driver::OnFrameUpdate(const zo::Timestep&) {}
void Driver::OnUpdateSounds(const zo::Timestep&) {}
void Driver::OnSetController() {}
void Driver::OnSetTrackComponent() {}
void Driver::OnSetVehicle() {}

void Driver::SetController(const std::shared_ptr<Controller>& controller)
{
    // Must come before the new controller gets the car, because switching off zeroes the car's
    // inputs: done later, it would wipe the full throttle the cutscene controller writes once, in
    // SetVehicle.
    if (m_CurrentController)
        m_CurrentController->SetActive(false);
    m_CurrentController = controller;
    if (!controller)
        return;
    if (m_VehicleActor)
        controller->SetVehicle(m_VehicleActor);
    if (m_Track)
        controller->SetTrackComponent(m_Track);
    if (m_PowerUpManager)
        controller->SetPowerUpManager(m_PowerUpManager);
    // Comes last so that OnActivate finds the car, track and power-ups in place.
    controller->SetActive(true);
    OnSetController();
}

void Driver::CreateCutsceneControllerAndSetCurrent()
{
    if (!m_CutsceneController)
        m_CutsceneController = std::make_shared<CutsceneCarController>();
    SetController(m_CutsceneController);
}

void Driver::SetTrackComponent(const TrackHandle& track)
{
    m_Track = track;
    // An empty track is not passed on: the controller keeps its old handle, but Update no longer
    // runs it.
    if (!track)
        return;
    if (m_CurrentController)
        m_CurrentController->SetTrackComponent(track);
    OnSetTrackComponent();
}

void Driver::SetVehicleActor(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    m_VehicleActor = actor;
    m_RigidBody = actor ? RigidBodyHandle(actor->GetComponent(physics::RigidBodyComponent::Type())) : RigidBodyHandle();
    if (!actor)
        return;
    if (m_CurrentController)
        m_CurrentController->SetVehicle(actor);
    OnSetVehicle();
}

void Driver::SetPowerUpManager(const std::shared_ptr<DriverPowerUps>& manager)
{
    m_PowerUpManager = manager;
    if (manager)
        manager->SetOwnerDriver(this);
}

void Driver::AddEventListener(zo::IEventListener* listener)
{
    RemoveEventListener(listener);
    m_Listeners.push_back(listener);
}

bool Driver::HasEventListener(const zo::IEventListener* listener) const
{
    return std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end();
}

void Driver::RemoveEventListener(zo::IEventListener* listener)
{
    // An unknown listener leaves the list unchanged, which lets AddEventListener call this first
    // every time.
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void Driver::PostEvent(const zo::Event& event)
{
    // By index: a listener may add another while it handles the event.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->OnEvent(event);
}

bool Driver::IsPlayer() const
{
    // With no race in progress nobody is the player.
    const RaceView* race = RaceView::GetRaceInProgress();
    return race && race->GetLocalDriver().get() == this;
}

bool OfferToCars(const korvstl::vector<std::shared_ptr<Driver>>& drivers, const zo::Event& event)
{
    bool consumed = false;
    for (const std::shared_ptr<Driver>& driver : drivers)
    {
        const std::shared_ptr<zo::componentsold::Actor>& actor = driver->GetVehicleActor();
        if (!actor)
            continue;
        const zo::componentsold::component_ptr<general::components::EventsComponent> events(
            actor->GetComponent(general::components::EventsComponent::Type()));
        // OnEvent stands left of the || so that it runs even after a car consumed the event; the
        // other way round, a first car answering true would keep it from the rest.
        if (events)
            consumed = events->OnEvent(event) || consumed;
    }
    return consumed;
}

const std::shared_ptr<RaycastDriver>& RaceView::GetChasingCop() const
{
    // The function returns a reference, so the empty pointer has to outlive the call.
    static const std::shared_ptr<RaycastDriver> none;
    return none;
}

Driver::TrackPositionHandle RaceView::GetLocalTrackPosition() const
{
    const std::shared_ptr<Driver>& local = GetLocalDriver();
    return local ? local->GetTrackPositionComponent() : Driver::TrackPositionHandle();
}

} // namespace car
} // namespace velmor
