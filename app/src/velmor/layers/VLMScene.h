#pragma once
// The race scene: the loaded track's component scene, the track, the event's environment
// variant, the drivers and the player, the physics world, the camera blend, the per-frame and
// fixed-step component update layers, the track's animators, the track culler and the track
// object queries. It fixes the order in which they advance:
//  - per frame (Update): physics, frame layers, the effect pools, queries, the composite camera with the sky, the
//    culler and the layerer, then every driver's frame update;
//  - per physics substep: traffic before integration (0); after it the track, the animators,
//    every driver and the fixed layers (10), the race layer's fixed update (-10, its own), and
//    the camera controllers last (-20).
//
// Held by shared pointer (the track records a plain pointer to it, the special-object manager
// takes a shared one). Built and given its track on the event loader's thread while nothing
// else uses it; main thread after.

#include "general/components/ComponentUpdateManager.h"
#include "velmor/car/CarForward.h"
#include "velmor/event/RaceViews.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackCuller.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackLoader.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace general {
namespace math {
class CullingFrustum;
}
} // namespace general

namespace velmor {
namespace cameras {
class CameraControllerManager;
enum class CameraType : int32_t;
} // namespace cameras
namespace queries {
class TrackObjectQueryManager;
}
namespace rendering {
class EffectsManager;
}
namespace event {
class CheckLineManager;
}
namespace traffic {
class TrafficManager;
}
namespace track {
class EnvironmentVariantComponent;
} // namespace track
namespace layers {

// The kinds of objects a spawn-point test looks at (the race framework's flags of RaceScene).
namespace GameObjectFlags = event::GameObjectFlags;

class VLMScene : public std::enable_shared_from_this<VLMScene>, public event::RaceScene
{
public:
    // Adds the per-frame layers "AnimationComponent" (5), "RaceRuleChecker" (4),
    // "BrakelightComponent" (3), "ShadowComponent" (2) and the fixed-step "ChopperComponent" (1);
    // makes the camera manager and the physics world and registers the substep callbacks.
    VLMScene();
    ~VLMScene() override;

    // Keeps the event's variant (and so its actor) for the whole event.
    void SetEnvironmentVariant(const zo::componentsold::component_ptr<track::EnvironmentVariantComponent>& variant) override;
    // Takes a loaded track and sets it up for the event: a track without fog takes the scene's
    // first, the variant's fog replacement is copied in, the light nodes take the variant's
    // light (variantFilename: the path of the variant prefab), the pieces its visibility tag,
    // the props are snapped to the road, and the culler is bound. A result without a track
    // changes nothing and answers false.
    bool SetTrack(const track::TrackLoader::Result& result, const zo::String& variantFilename) override;

    // The frame's track work after the cameras, from the drawn camera's world transform and
    // view-projection matrix: the sky follows the camera, the culler and the layerer run, and
    // each car takes its detail and is culled or shown (car::CarCullingComponent).
    void UpdateTrackView(const Vectormath::Aos::Matrix4& cameraWorldTransform,
                         const Vectormath::Aos::Matrix4& viewProjection);
    void UpdateTrackView(const Vectormath::Aos::Matrix4& cameraWorldTransform,
                         const general::math::CullingFrustum& frustum);
    // Whether the frames are drawn. Undrawn (a race run with nothing drawn), the track view
    // keeps only what the race itself reads: the culler's marks on the pieces, which their
    // props' collision follows; the sky, the scenery's stretches and detail, the layers and the
    // cars' detail and culling serve the picture alone and are left as they are.
    void SetDrawn(bool drawn);
    // The frame, in the order above; the step is whole milliseconds.
    void Update(const zo::Timestep& step);
    void UpdateDriverSounds(const zo::Timestep& step);

    // The substep callbacks (registered by the constructor).
    void PreTransformUpdate(const zo::Timestep& step);
    void PostTransformUpdate(const zo::Timestep& step);
    void PostStepCameraUpdate(const zo::Timestep& step);

    // Into the component scene, the update layers and the physics world.
    void AddRootActor(const std::shared_ptr<zo::componentsold::Actor>& actor) override;
    // Gives the driver the track, adds its car as a root actor and appends it; an empty
    // pointer changes nothing. A race car without feedback gets the race's (effect pools and
    // one-shot sounds) just before its track, so its effect pools fill while the race loads.
    void AddDriver(const std::shared_ptr<car::Driver>& driver) override;
    void SetPlayer(const std::shared_ptr<car::RaycastDriver>& player) override { m_Player = player; }
    // Every animator of the actor's tree joins the substep's animators.
    void ExtractM3GAnimators(const std::shared_ptr<zo::componentsold::Actor>& actor) override;
    void SetCameraControllerManager(const std::shared_ptr<cameras::CameraControllerManager>& manager)
    {
        m_Cameras = manager;
    }
    // The camera manager's switch; the player's reflection map follows the car except on the
    // bonnet camera.
    void SwitchInGameCamera(cameras::CameraType type);
    // To every driver's car, in driver order, whatever the others answer.
    bool OnEvent(const zo::Event& event);

    // Whether the main path's stretch from one distance to the other (wrapped into the lap;
    // from > to passes the start line, both ends then excluded) is free of the selected
    // objects. Drivers of disabled cars or without a track position never block.
    bool IsSpawnPointClear(float from, float to, int32_t flags) const override;

    const DriverList& GetDrivers() const override { return m_Drivers; }
    const std::shared_ptr<car::Driver>& GetDriver(int index) const { return m_Drivers[static_cast<size_t>(index)]; }
    const std::shared_ptr<car::RaycastDriver>& GetPlayer() const override { return m_Player; }
    const std::shared_ptr<cameras::CameraControllerManager>& GetCameraControllerManager() const override
    {
        return m_Cameras;
    }
    std::shared_ptr<car::RaceCamera> GetRaceCamera() const override;
    const std::shared_ptr<physics::PhysicsWorld>& GetPhysicsWorld() const override { return m_World; }
    // The race's effect pools, made with the track's component scene (empty before SetTrack);
    // advanced each frame after the frame layers. A restart resets it (EffectsManager::Reset).
    const std::shared_ptr<rendering::EffectsManager>& GetEffectsManager() const override { return m_Effects; }

    const zo::componentsold::component_ptr<track::TrackComponent>& GetTrackComponent() const override
    {
        return m_Track.track;
    }
    const std::shared_ptr<zo::componentsold::Scene>& GetScene() const override { return m_Track.scene; }
    const track::TrackLoader::Result& GetTrackLoadResult() const override { return m_Track; }
    const zo::componentsold::component_ptr<track::EnvironmentVariantComponent>& GetEnvironmentVariant() const override
    {
        return m_EnvironmentVariant;
    }
    track::TrackCuller& GetTrackCuller() { return m_Culler; }
    const std::shared_ptr<queries::TrackObjectQueryManager>& GetQueryManager() const override { return m_Queries; }
    // The event's civilian traffic; empty for an event without traffic.
    const std::shared_ptr<traffic::TrafficManager>& GetTrafficManager() const override { return m_Traffic; }
    void SetTrafficManager(const std::shared_ptr<traffic::TrafficManager>& traffic) override { m_Traffic = traffic; }
    // The event's check lines, tested every frame after the queries; the event loader hands it
    // over (replacing an earlier event's).
    const std::shared_ptr<event::CheckLineManager>& GetCheckLineManager() const override { return m_CheckLines; }
    void SetCheckLineManager(const std::shared_ptr<event::CheckLineManager>& lines) override { m_CheckLines = lines; }
    general::components::ComponentUpdateManager& GetUpdateManager() override { return m_Updates; }

private:
    // Gives a race car without feedback the race's, then the track.
    void GiveTrack(const std::shared_ptr<car::Driver>& driver);

    std::shared_ptr<cameras::CameraControllerManager> m_Cameras;
    DriverList m_Drivers; // in the order added
    std::shared_ptr<car::RaycastDriver> m_Player;
    std::shared_ptr<physics::PhysicsWorld> m_World;
    korvstl::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::M3GAnimatorComponent>> m_Animators;
    track::TrackLoader::Result m_Track;
    zo::componentsold::component_ptr<track::EnvironmentVariantComponent> m_EnvironmentVariant;
    general::components::ComponentUpdateManager m_Updates;
    track::TrackCuller m_Culler;
    std::shared_ptr<queries::TrackObjectQueryManager> m_Queries;
    std::shared_ptr<rendering::EffectsManager> m_Effects;
    std::shared_ptr<traffic::TrafficManager> m_Traffic;
    std::shared_ptr<event::CheckLineManager> m_CheckLines;
    bool m_Drawn = true;
};

} // namespace layers
} // namespace velmor
