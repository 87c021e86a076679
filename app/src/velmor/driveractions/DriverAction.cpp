/*
 * Carries an action from its trigger to the manager's points and combo. A one-off action scores at
 * once through OnActionTrigger, while an accumulative one gathers display points between
 * OnBeginAction and OnEndAction and scores their sum at the end. Both go through Score, which
 * settles the combo before it adds points. The m_Active flag set here is what the manager reads to
 * pick a message.
 */
#include "velmor/driveractions/DriverAction.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/DrivingScene.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/queries/TrackObjectQuery.h"
#include "velmor/queries/TrackObjectQueryManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/Timer.h"

namespace velmor {
namespace driveractions {

namespace {

general::components::EventsComponent* EventsOf(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    if (!actor)
        return nullptr;
    zo::componentsold::component_ptr<general::components::EventsComponent> events(
        actor->GetComponent(general::components::EventsComponent::Type()));
    return events.get();
}

} // namespace

DriverAction::DriverAction(const std::shared_ptr<car::DrivingScene>& scene,
                           const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                           const zo::String& textKey, DriverActionType type)
    : m_TextKey(textKey), m_Scene(scene), m_Manager(manager), m_Name(name), m_Type(type)
{
}

// Goes back to the actor and driver remembered at registration instead of asking the scene, whose
// player may have changed or gone by now. An expired weak pointer means there is nothing left to
// undo.
DriverAction::~DriverAction()
{
    if (general::components::EventsComponent* events = EventsOf(m_EventsActor.lock()))
        events->UnregisterEvent(this);
    if (std::shared_ptr<car::Driver> driver = m_ListenedDriver.lock())
        driver->RemoveEventListener(this);
}

// The raw pointer does not keep the player alive, so callers use it at once and do not store it.
car::RaycastDriver* DriverAction::GetPlayer() const
{
    const std::shared_ptr<car::DrivingScene> scene = LockScene();
    return scene ? scene->GetPlayer().get() : nullptr;
}

void DriverAction::RegisterWithPlayerEvents()
{
    car::RaycastDriver* player = GetPlayer();
    if (!player)
        return;
    // The actor is remembered only when it has an events component. There is room for just one, so
    // a call for a second actor would lose track of the first.
    if (general::components::EventsComponent* events = EventsOf(player->GetVehicleActor()))
    {
        events->RegisterEvent(this);
        m_EventsActor = player->GetVehicleActor();
    }
}

void DriverAction::RegisterWithPlayerDriver()
{
    const std::shared_ptr<car::DrivingScene> scene = LockScene();
    if (!scene || !scene->GetPlayer())
        return;
    scene->GetPlayer()->AddEventListener(this);
    m_ListenedDriver = scene->GetPlayer();
}

void DriverAction::PostToPlayer(const zo::Event& event) const
{
    if (car::RaycastDriver* player = GetPlayer())
        player->PostEvent(event);
}

// Leaves m_Enabled alone, so a reset does not lift a tutorial filter. An override that replaces
// this must clear these three fields too.
void DriverAction::OnReset()
{
    m_Active = false;
    m_MessageAge = 0.0f;
    m_ComboCounted = false;
}

void DriverAction::Update(const zo::Timestep& step)
{
    if (m_Enabled)
        OnUpdate(step);
}

bool DriverAction::Score(int points)
{
    const std::shared_ptr<DriverActionManager> manager = LockManager();
    if (!manager)
        return false;
    // An action raises the multiplier once per combo.
    if (!m_ComboCounted)
    {
        m_ComboCounted = true;
        manager->IncreaseComboMultiplier();
    }
    // The multiplier has to be raised before AddPoints, which multiplies by it and drops the
    // points while it is still 0.
    manager->ResetComboTimer();
    manager->AddPoints(points);
    return true;
}

void DriverAction::OnActionTrigger()
{
    if (!Score(GetPointsToAward()))
        return;
    m_Active = true;
    m_MessageAge = 0.0f;
}

// Returning early stores no entry, so the same actor can be added again once the scene, player and
// query manager exist. The query is tied to the car the player has at this moment.
void DriverAction::AddDriverActor(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    if (!actor || m_TrackObjectQueries.count(actor))
        return;
    const std::shared_ptr<car::DrivingScene> scene = LockScene();
    car::RaycastDriver* player = GetPlayer();
    if (!scene || !player || !scene->GetQueryManager())
        return;
    m_TrackObjectQueries[actor] = scene->GetQueryManager()->GetQuery(player->GetVehicleActor(), actor);
}

std::shared_ptr<queries::TrackObjectQuery>
DriverAction::GetTrackObjectQuery(const std::shared_ptr<zo::componentsold::Actor>& actor) const
{
    const auto it = m_TrackObjectQueries.find(actor);
    return it == m_TrackObjectQueries.end() ? nullptr : it->second;
}

void DriverAction::PlayVO(const car::RaycastDriver& driver, const zo::String& event, uint32_t priority)
{
    if (!driver.GetVehicleActor())
        return;
    zo::componentsold::component_ptr<car::CarSoundComponent> sound(
        driver.GetVehicleActor()->GetComponent(car::CarSoundComponent::Type()));
    if (sound)
        sound->PlayVOCareer(event, static_cast<car::CarSoundComponent::VOPriority>(priority));
}

// The timer and the display points are cleared here and not at the end of a run, so a finished
// run's sum stays readable until the next one begins.
void DriverActionAccumulative::OnBeginAction()
{
    if (m_Active)
        return;
    m_Active = true;
    m_MessageAge = 0.0f;
    m_IterationTimer = 0.0f;
    m_DisplayPoints = 0;
}

void DriverActionAccumulative::OnEndAction()
{
    if (!m_Active)
        return;
    // Cleared before scoring, so a second call, such as a race end just after the run ended,
    // cannot pay the same run twice.
    m_Active = false;
    if (m_DisplayPoints > 0)
        Score(m_DisplayPoints);
}

void DriverActionAccumulative::OnUpdate(const zo::Timestep& step)
{
    if (!m_Active)
        return;
    m_IterationTimer += static_cast<float>(step.m_Milliseconds) * 0.001f;
    const float interval = GetPointsIterationTime();
    if (m_IterationTimer < interval)
        return;
    // One interval per frame at most; the remainder carries over.
    m_IterationTimer -= interval;
    if (const std::shared_ptr<DriverActionManager> manager = LockManager())
        manager->ResetComboTimer();
    // Display points are kept without the multiplier, which is applied to the whole sum when the
    // run ends.
    m_DisplayPoints += GetPointsToAward();
}

} // namespace driveractions
} // namespace velmor
