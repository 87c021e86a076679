#pragma once
// The race scene: the loaded track's component scene, the track, its start piece and check
// lines, the event's environment variant, the per-frame and fixed-step component update
// layers, the track culler and the track object queries. So far it holds what the track needs
// of it: taking the loaded track and setting it up for the event's variant, and the frame's
// track work (the sky follows the camera, the culler and the layerer run, the queries update).
// Drivers, traffic and the physics callbacks come with the race issues.
//
// Held by shared pointer (the track records a plain pointer to it, the special-object manager
// takes a shared one). Built and given its track on the event loader's thread while nothing
// else uses it; main thread after.

#include "general/components/ComponentUpdateManager.h"
#include "velmor/track/TrackCuller.h"
#include "velmor/track/TrackLoader.h"
#include "zo/String.h"
#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Aos.h>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace zo {
struct Timestep;
namespace componentsold {
class Scene;
}
} // namespace zo

namespace velmor {
namespace queries {
class TrackObjectQueryManager;
}
namespace track {
class EnvironmentVariantComponent;
class TrackComponent;
} // namespace track
namespace layers {

class VLMScene : public std::enable_shared_from_this<VLMScene>
{
public:
    // Adds the per-frame layers "AnimationComponent" (5), "RaceRuleChecker" (4),
    // "BrakelightComponent" (3), "ShadowComponent" (2) and the fixed-step "ChopperComponent" (1).
    VLMScene();
    ~VLMScene();

    // Keeps the event's variant (and so its actor) for the whole event.
    void SetEnvironmentVariant(const zo::componentsold::component_ptr<track::EnvironmentVariantComponent>& variant);
    // Takes a loaded track and sets it up for the event: a track without fog takes the scene's
    // first, the variant's fog replacement is copied in, the light nodes take the variant's
    // light (variantFilename: the path of the variant prefab), the pieces its visibility tag,
    // the props are snapped to the road, and the culler is bound. A result without a track
    // changes nothing and answers false.
    bool SetTrack(const track::TrackLoader::Result& result, const zo::String& variantFilename);

    // The frame's track work after the cameras, from the drawn camera's world transform and
    // view-projection matrix.
    void UpdateTrackView(const Vectormath::Aos::Matrix4& cameraWorldTransform,
                         const Vectormath::Aos::Matrix4& viewProjection);
    // The per-frame update layers.
    void Update(const zo::Timestep& step);

    const zo::componentsold::component_ptr<track::TrackComponent>& GetTrackComponent() const { return m_Track.track; }
    const boost::shared_ptr<zo::componentsold::Scene>& GetScene() const { return m_Track.scene; }
    const track::TrackLoader::Result& GetTrackLoadResult() const { return m_Track; }
    const zo::componentsold::component_ptr<track::EnvironmentVariantComponent>& GetEnvironmentVariant() const
    {
        return m_EnvironmentVariant;
    }
    track::TrackCuller& GetTrackCuller() { return m_Culler; }
    const std::shared_ptr<queries::TrackObjectQueryManager>& GetQueryManager() const { return m_Queries; }
    general::components::ComponentUpdateManager& GetUpdateManager() { return m_Updates; }

private:
    track::TrackLoader::Result m_Track;
    zo::componentsold::component_ptr<track::EnvironmentVariantComponent> m_EnvironmentVariant;
    general::components::ComponentUpdateManager m_Updates;
    track::TrackCuller m_Culler;
    std::shared_ptr<queries::TrackObjectQueryManager> m_Queries;
};

} // namespace layers
} // namespace velmor
