/*
 * Sets up a drive whose one requirement is a start line on the track. The line is resolved first,
 * then the player's car is loaded unless a driver is already there, then the race component is
 * initialised and the cars are put beside the line. A missing line or a car that fails to load
 * ends this sequence by failing the loader task, with the reason kept in m_LoadError. Placement
 * reads m_StartLine, so it has to follow a successful lookup.
 */
#include "velmor/event/FreeDriveComponent.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/EventLookup.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/StartPositionComponent.h"
#include "velmor/track/CrossableLine.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/Scene.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace event {

using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

FreeDriveComponent::FreeDriveComponent() = default;
FreeDriveComponent::~FreeDriveComponent() = default;

ZO_COMPONENT_TYPE(FreeDriveComponent, RaceComponent, {.loads = true});

float FreeDriveComponent::SlotOffset(int slot)
{
    switch (slot)
    {
    case 1: return 2.0f;
    case 2: return -2.0f;
    default: return 0.0f;
    }
}

bool FreeDriveComponent::InitialiseStartLine(EventLoaderTask& task)
{
    m_LoadError.clear();
    TakeEventDescription(task);
    // An event without a line name, an empty name and a name the track does not have all end as a
    // null position, so the one check below covers them. A position without a path is refused as
    // well.
    const auto name = FindEventDescription<description::StartLineNameComponent>(*this);
    const auto position = name && !name->StartLineName.empty() ? GetPositionOfLine(name->StartLineName, task.GetScene())
                                                                 : Handle<track::TrackFixedPositionComponent>();
    if (!position || !position->GetPath())
    {
        m_LoadError = u"the event's start line \"" + (name ? name->StartLineName : zo::String()) + u"\" is not on the track";
        if (logWarn.enabled)
            logWarn.stream << "free drive: " << zo::StringToStdString(m_LoadError) << "\n";
        return false;
    }
    m_StartLine = std::make_shared<track::CrossableLine>(position, track::CrossableLine::Default);
    return true;
}

void FreeDriveComponent::PlaceDrivers()
{
    const auto scene = GetVLMScene();
    const auto track = scene ? scene->GetTrackComponent() : component_ptr<track::TrackComponent>();
    for (const auto& driver : GetDrivers())
    {
        auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(driver);
        if (!raycast)
            continue;
        // Alone, the player gets slot 1 whichever side the car is on. With two devices a racer
        // gets slot 2 and a cop slot 1, which SlotOffset turns into -2 and +2 metres: four metres
        // apart.
        const int slot = IsMultiplayer() && !raycast->IsPoliceCar() ? 2 : 1;
        StartPositionComponent(raycast, track, m_StartLine->GetFixedPosition(), slot, 0.0f, SlotOffset(slot))
            .SetDriverToStartPosition(false);
    }
}

bool FreeDriveComponent::LoadDrivers(EventLoaderTask& task)
{
    // The selected car, in white; a police car when its description says so.
    const Handle<car::CarDescriptionComponent> car = GetPlayerCarDescription();
    const bool cop = car && car->IsCopCar;
    if (LoadRaycastDriver(task, u"Driver", car, CreatePlayerController(task), true, cop, zo::Color::WHITE))
        return true;
    m_LoadError = u"the player's car did not load";
    if (logWarn.enabled)
        logWarn.stream << "free drive: " << zo::StringToStdString(m_LoadError) << "\n";
    task.Fail(EventLoaderTask::kErrorNoPlayer);
    return false;
}

void FreeDriveComponent::Initialize(EventLoaderTask& task)
{
    // A line found earlier is kept and not looked up again. Returning right after Fail keeps
    // PlaceDrivers from dereferencing a null line.
    if (!m_StartLine && !InitialiseStartLine(task))
    {
        task.Fail(EventLoaderTask::kErrorNoRules);
        return;
    }
    // A car added before the rules ran (a scripted drive) is driven as it stands.
    if (GetDrivers().empty() && !LoadDrivers(task))
        return;
    RaceComponent::Initialize(task);
    PlaceDrivers();
}

void FreeDriveComponent::InitializeMultiplayer(EventLoaderTask& task)
{
    if (!InitialiseStartLine(task))
    {
        task.Fail(EventLoaderTask::kErrorNoRules);
        return;
    }
    RaceComponent::InitializeMultiplayer(task);
}

void FreeDriveComponent::Reset()
{
    // Completed() reads this flag, so a drive that was left counts as unfinished again after a
    // reset.
    m_Left = false;
    RaceComponent::Reset();
}

} // namespace event
} // namespace velmor
