#pragma once
// The loading of one event, on a worker thread behind a loading screen: track, cars, the
// event's rules and its scene. So far it holds what its loading steps hand on: the race scene,
// the event's race description, the local player driver, the event's race component and the
// two-device race's side; each is set by the loading step that makes it.

#include "velmor/event/RaceComponent.h"
#include "velmor/layers/LayerLoaderTask.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

namespace velmor {
namespace car {
class RaycastDriver;
}
namespace layers {
class RaceLayer;
class VLMScene;
} // namespace layers
namespace event {

class EventLoaderTask : public layers::LayerLoaderTask
{
public:
    static constexpr float kPeriodSeconds = 0.05f;

    // Clears the special objects first.
    EventLoaderTask();
    // The loading of that event (main thread).
    explicit EventLoaderTask(const zo::componentsold::component_ptr<description::RaceDescriptionComponent>& race);
    ~EventLoaderTask() override;

    // The race layer once built; empty before.
    std::shared_ptr<zo::Layer> GetGameLayer() const override;

    EventLoaderTask(const EventLoaderTask&) = delete;
    EventLoaderTask& operator=(const EventLoaderTask&) = delete;

    // The local player's driver in the scene being built; empty until its car is loaded.
    const std::shared_ptr<car::RaycastDriver>& GetLocalDriver() const { return m_LocalDriver; }
    void SetLocalDriver(const std::shared_ptr<car::RaycastDriver>& driver) { m_LocalDriver = driver; }
    // The race component of the event being loaded; empty until its rules are loaded.
    const zo::componentsold::component_ptr<RaceComponent>& GetRaceComponent() const { return m_RaceComponent; }
    void SetRaceComponent(const zo::componentsold::component_ptr<RaceComponent>& race) { m_RaceComponent = race; }
    // The race scene being built.
    const std::shared_ptr<layers::VLMScene>& GetScene() const { return m_Scene; }
    void SetScene(const std::shared_ptr<layers::VLMScene>& scene) { m_Scene = scene; }
    // The description of the event being loaded.
    const zo::componentsold::component_ptr<description::RaceDescriptionComponent>& GetRaceDescription() const
    {
        return m_RaceDescription;
    }
    void SetRaceDescription(const zo::componentsold::component_ptr<description::RaceDescriptionComponent>& race)
    {
        m_RaceDescription = race;
    }
    // In a two-device race: this side hosts the session (from the session's record).
    bool IsMultiplayerHost() const { return m_MultiplayerHost; }
    void SetMultiplayerHost(bool host) { m_MultiplayerHost = host; }

protected:
    // The loading steps; the event fails with a message while there are none.
    bool Load() override;

private:
    std::shared_ptr<layers::RaceLayer> m_GameLayer;
    std::shared_ptr<car::RaycastDriver> m_LocalDriver;
    zo::componentsold::component_ptr<RaceComponent> m_RaceComponent;
    std::shared_ptr<layers::VLMScene> m_Scene;
    zo::componentsold::component_ptr<description::RaceDescriptionComponent> m_RaceDescription;
    bool m_MultiplayerHost = true;
};

} // namespace event
} // namespace velmor
