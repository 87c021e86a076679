#pragma once
// The loading of one event, on a worker thread behind a loading screen: track, cars, the
// event's rules and its scene. So far it holds what its last loading step hands on: the race
// scene's local player driver and the event's race component, both set by the loading steps.

#include "velmor/event/RaceComponent.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

namespace velmor {
namespace car {
class RaycastDriver;
}
namespace event {

class EventLoaderTask
{
public:
    // Clears the special objects first.
    EventLoaderTask();
    virtual ~EventLoaderTask();

    EventLoaderTask(const EventLoaderTask&) = delete;
    EventLoaderTask& operator=(const EventLoaderTask&) = delete;

    // The local player's driver in the scene being built; empty until its car is loaded.
    const std::shared_ptr<car::RaycastDriver>& GetLocalDriver() const { return m_LocalDriver; }
    void SetLocalDriver(const std::shared_ptr<car::RaycastDriver>& driver) { m_LocalDriver = driver; }
    // The race component of the event being loaded; empty until its rules are loaded.
    const zo::componentsold::component_ptr<RaceComponent>& GetRaceComponent() const { return m_RaceComponent; }
    void SetRaceComponent(const zo::componentsold::component_ptr<RaceComponent>& race) { m_RaceComponent = race; }

private:
    std::shared_ptr<car::RaycastDriver> m_LocalDriver;
    zo::componentsold::component_ptr<RaceComponent> m_RaceComponent;
};

} // namespace event
} // namespace velmor
