#pragma once
// The race scene as the track, the objects on it and the traffic see it: the track's component
// scene, its root (the track component), the event's environment variant and the scene's
// pairwise object queries. The race scene implements it.
//
// Built on the event loader's thread while nothing else uses it; main thread after.

#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"

#include <memory>

namespace velmor {
namespace queries {
class TrackObjectQueryManager;
}
namespace track {

class EnvironmentVariantComponent;

class TrackScene
{
public:
    virtual const std::shared_ptr<zo::componentsold::Scene>& GetScene() const = 0;
    // Empty before the scene has its track.
    virtual const zo::componentsold::component_ptr<TrackComponent>& GetTrackComponent() const = 0;
    virtual const zo::componentsold::component_ptr<EnvironmentVariantComponent>& GetEnvironmentVariant() const = 0;
    virtual const std::shared_ptr<queries::TrackObjectQueryManager>& GetQueryManager() const = 0;

protected:
    virtual ~TrackScene() = default;
};

} // namespace track
} // namespace velmor
